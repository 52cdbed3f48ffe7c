
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt-tasks/screens/tasks/CMakeFiles/screens_tasks.dir/Unity/unity_0_cxx.cxx" "screens/tasks/CMakeFiles/screens_tasks.dir/Unity/unity_0_cxx.cxx.o" "gcc" "screens/tasks/CMakeFiles/screens_tasks.dir/Unity/unity_0_cxx.cxx.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt-tasks/shell/views/CMakeFiles/shell_views.dir/DependInfo.cmake"
  "/work/wt-tasks/shell/kit/CMakeFiles/shell_kit.dir/DependInfo.cmake"
  "/work/wt-tasks/shell/common/CMakeFiles/shell_common.dir/DependInfo.cmake"
  "/work/wt-tasks/state/CMakeFiles/state.dir/DependInfo.cmake"
  "/work/wt-tasks/data/CMakeFiles/data.dir/DependInfo.cmake"
  "/work/wt-tasks/net/CMakeFiles/net.dir/DependInfo.cmake"
  "/work/wt-tasks/json/CMakeFiles/json.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/layouts/CMakeFiles/tide_layouts.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/render/CMakeFiles/tide_render.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/core/CMakeFiles/tide_core.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/platform/CMakeFiles/tide_platform.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/editbox/CMakeFiles/tide_editbox.dir/DependInfo.cmake"
  "/work/wt-tasks/foundation/CMakeFiles/foundation.dir/DependInfo.cmake"
  "/work/wt-tasks/engine/base/CMakeFiles/tide_base.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
