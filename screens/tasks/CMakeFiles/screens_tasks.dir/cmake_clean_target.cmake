file(REMOVE_RECURSE
  "libscreens_tasks.a"
)
