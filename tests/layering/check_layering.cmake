# Who may use whom: no engine or command-line file includes a Qt Widgets header,
# no product file that includes one calls a link exchange itself, and no engine
# file includes a Qt Network header.
# Run as: cmake -DSOURCE_DIR=... -DWIDGETS_INCLUDE=... -P check_layering.cmake

function(widgets_headers_of file out)
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*<[^>]+>")
    set(found "")
    foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>.*" "\\1" header "${line}")
        if(header MATCHES "^QtWidgets/" OR EXISTS "${WIDGETS_INCLUDE}/${header}")
            list(APPEND found "${header}")
        endif()
    endforeach()
    set(${out} "${found}" PARENT_SCOPE)
endfunction()

set(faults 0)
file(GLOB_RECURSE engine_files "${SOURCE_DIR}/engine/*.h" "${SOURCE_DIR}/engine/*.cpp")
# tamsel-cli must run where there is no display.
file(GLOB_RECURSE cli_files "${SOURCE_DIR}/cli/*.h" "${SOURCE_DIR}/cli/*.cpp")
foreach(file IN LISTS engine_files cli_files)
    widgets_headers_of("${file}" headers)
    if(headers)
        message(SEND_ERROR "${file}: includes Qt Widgets headers: ${headers}")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()

# The engine is on Qt Core and SerialPort only: gateways on the network are the
# platform's, linked by the faces.
foreach(file IN LISTS engine_files)
    file(STRINGS "${file}" network REGEX "^[ \t]*#[ \t]*include[ \t]*<(QtNetwork/|QTcpSocket|QAbstractSocket|QHostAddress|QNetwork)")
    if(network)
        message(SEND_ERROR "${file}: includes Qt Network headers: ${network}")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()

set(exchange "[.>](readByte|readByteWithKey|writeBlock|readConfigParam|writeConfigParam|controlCommand|readErrorStatus|resync)\\(")
file(GLOB_RECURSE product_files
    "${SOURCE_DIR}/windows/*.cpp" "${SOURCE_DIR}/windows/*.h"
    "${SOURCE_DIR}/app/*.cpp" "${SOURCE_DIR}/app/*.h"
    "${SOURCE_DIR}/cli/*.cpp" "${SOURCE_DIR}/cli/*.h"
    "${SOURCE_DIR}/platform/*.cpp" "${SOURCE_DIR}/platform/*.h")
foreach(file IN LISTS product_files)
    widgets_headers_of("${file}" headers)
    if(NOT headers)
        continue()
    endif()
    file(STRINGS "${file}" calls REGEX "${exchange}")
    if(calls)
        message(SEND_ERROR "${file}: includes Qt Widgets and calls a link exchange: ${calls}")
        math(EXPR faults "${faults} + 1")
    endif()
endforeach()

list(LENGTH engine_files engine_count)
list(LENGTH product_files product_count)
if(engine_count EQUAL 0 OR product_count EQUAL 0)
    message(FATAL_ERROR "no files found under ${SOURCE_DIR}")
endif()
message(STATUS "layering: ${engine_count} engine files, ${product_count} face files, ${faults} faults")
