# Source layout rule: every .cpp under src/<area>/ belongs to the Qt-free core
# library, except files under src/<area>/qt/, which form the Qt front end.
function(kelvane_core_sources out_var)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*.cpp)
  list(FILTER all EXCLUDE REGEX "/qt/")
  list(FILTER all EXCLUDE REGEX "/src/app/")
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()

function(kelvane_qt_sources out_var)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/*/qt/*.cpp
       ${PROJECT_SOURCE_DIR}/src/*/qt/*.h)
  set(${out_var} ${all} PARENT_SCOPE)
endfunction()
