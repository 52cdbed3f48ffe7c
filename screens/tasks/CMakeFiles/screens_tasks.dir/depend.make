# Empty dependencies file for screens_tasks.
# This may be replaced when dependencies are built.
