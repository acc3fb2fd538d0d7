# morvane_sub_build_inputs(TARGET PATH...): the build step of the ExternalProject
# TARGET (made with BUILD_ALWAYS OFF) runs again when a file under one of the
# PATHs (folders, searched recursively, or single files) changes or a new one
# appears there; a build of the outer tree whose inputs are as they were leaves
# the sub-build alone. The sub-build's own ninja then rebuilds what changed.
include_guard(GLOBAL)
include(ExternalProject)

function(morvane_sub_build_inputs target)
  set(inputs "")
  foreach(path IN LISTS ARGN)
    if(IS_DIRECTORY ${path})
      # CONFIGURE_DEPENDS: a file added to the folder reconfigures the outer
      # tree, which then depends on it too.
      file(GLOB_RECURSE found CONFIGURE_DEPENDS LIST_DIRECTORIES false ${path}/*)
      list(FILTER found EXCLUDE REGEX "/__pycache__/|\\.pyc$")
      list(APPEND inputs ${found})
    elseif(EXISTS ${path})
      list(APPEND inputs ${path})
    else()
      message(FATAL_ERROR "morvane_sub_build_inputs(${target}): ${path} does not exist")
    endif()
  endforeach()
  ExternalProject_Add_StepDependencies(${target} build ${inputs})
endfunction()
