/*
 * Passes the arguments, without the program name, to RunMkdata and returns its exit code.
 */
#include "mkdata/mkdata_tool.h"

int main(int argc, char** argv) {
    return qla::mkdata::RunMkdata(std::vector<std::string>(argv + 1, argv + argc));
}
