# Fails, naming each offending line, when a layer includes what lies above it: store/ neither
# actions/, ui/, forms/, app/, tools/ nor Qt; actions/ neither ui/, forms/, app/, tools/ nor Qt.
# Usage: cmake -DSOURCE_DIR=<the source root> -P LayerIncludes.cmake
set(above_store "actions|ui|forms|app|tools")
set(above_actions "ui|forms|app|tools")
set(offences "")
foreach(layer store actions)
    file(GLOB files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(file ${files})
        file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line ${includes})
            if(line MATCHES "[<\"](\\.\\./)*(${above_${layer}})/" OR line MATCHES "<Q[A-Za-z]*[>/]"
               OR line MATCHES "[<\"]ui_")
                file(RELATIVE_PATH name ${SOURCE_DIR} ${file})
                string(APPEND offences "\n  ${name}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(offences)
    message(FATAL_ERROR "A layer includes what lies above it:${offences}")
endif()
