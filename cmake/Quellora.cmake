# Helpers shared by the subsystem folders.
#
# Each core subsystem is a static library qla_<sub> built from the .cpp files at the top of its
# folder (never from its ui/ folder). Libraries are declared in dependency order and a library may
# only use the ones declared before it:
#   base, data, lists, format, userdata, druginfo, print, checker, search, media, app
# quellora_core is all of them together.

set_property(GLOBAL PROPERTY QLA_CORE_LIBS "")

function(qla_core_library sub)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(srcs)
        add_library(qla_${sub} STATIC ${srcs})
        target_include_directories(qla_${sub} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(qla_${sub} PUBLIC ${ARG_DEPS})
    else()
        add_library(qla_${sub} INTERFACE)
        target_include_directories(qla_${sub} INTERFACE ${PROJECT_SOURCE_DIR}/src ${PROJECT_BINARY_DIR}/generated)
        target_link_libraries(qla_${sub} INTERFACE ${ARG_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY QLA_CORE_LIBS qla_${sub})
endfunction()

function(qla_finish_core)
    get_property(libs GLOBAL PROPERTY QLA_CORE_LIBS)
    add_library(quellora_core INTERFACE)
    # Reverse order so that a library comes before the ones it uses on the link line.
    list(REVERSE libs)
    target_link_libraries(quellora_core INTERFACE ${libs})
endfunction()
