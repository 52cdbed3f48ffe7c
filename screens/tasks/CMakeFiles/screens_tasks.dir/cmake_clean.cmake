file(REMOVE_RECURSE
  "CMakeFiles/screens_tasks.dir/Unity/unity_0_cxx.cxx.o"
  "CMakeFiles/screens_tasks.dir/Unity/unity_0_cxx.cxx.o.d"
  "libscreens_tasks.a"
  "libscreens_tasks.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/screens_tasks.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
