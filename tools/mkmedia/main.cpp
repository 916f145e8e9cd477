/*
 * Hands the arguments after the program name to RunMkmedia and returns its result.
 */
#include "mkmedia/mkmedia_tool.h"

int main(int argc, char** argv) {
    return qla::mkmedia::RunMkmedia(std::vector<std::string>(argv + 1, argv + argc));
}
