# Layers run one way: the main window (app/) uses the subsystems, never the
# reverse. Fails when a source outside app/, tests/, bench/ and tools/ includes
# a header of app/. Run as: cmake -DSOURCE_DIR=<folder> -P CheckAppIncludes.cmake

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

file(GLOB folders LIST_DIRECTORIES true "${SOURCE_DIR}/*")
set(offenders "")
foreach(folder ${folders})
  get_filename_component(name "${folder}" NAME)
  # The layers above the subsystems, hidden folders and build trees are not checked.
  if(NOT IS_DIRECTORY "${folder}" OR name MATCHES "^(app|tests|bench|tools)$" OR name MATCHES "^\\."
     OR EXISTS "${folder}/CMakeCache.txt")
    continue()
  endif()
  file(GLOB_RECURSE sources "${folder}/*.cpp" "${folder}/*.h" "${folder}/*.c" "${folder}/*.inc")
  foreach(source ${sources})
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]app/")
    foreach(line ${lines})
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
      string(STRIP "${line}" line)
      list(APPEND offenders "${shown}: ${line}")
    endforeach()
  endforeach()
endforeach()

if(offenders)
  list(JOIN offenders "\n  " text)
  message(FATAL_ERROR "Headers of app/ included below it:\n  ${text}")
endif()
