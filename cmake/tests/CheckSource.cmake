# Runs the layering check of one folder on one source: cmake -Dfolder=F -Dsource=S -P this.
# Exits with an error when the check refuses the source.
include(${CMAKE_CURRENT_LIST_DIR}/../Layering.cmake)
brivel_check_layering(${folder} "${source}")
