# The layering of the program's folders, checked when the configuration reads each folder's
# sources. Kept apart from the build's own functions so that a script (cmake -P) can run the
# checks on sources of its own.

# The subsystem folders from the bottom layer up: a folder's sources may include headers of
# its own folder and of the folders before it, never of one after it.
set(BRIVEL_LAYERS platform core shapes tools pluginhost app)

# Stops the configuration at the first source with an include line that matches the pattern
# (the part after "#include "), saying what is wrong with it.
function(brivel_refuse_includes sources pattern what)
    foreach(source IN LISTS sources)
        file(STRINGS ${source} wrong REGEX "^[ \t]*#[ \t]*include[ \t]+${pattern}")
        if(wrong)
            message(FATAL_ERROR "${source} ${what}: ${wrong}")
        endif()
    endforeach()
endfunction()

# Stops the configuration when a source outside the plug-ins includes a header of the plug-in
# tree: the plug-ins build on the program's contract, never the other way round. What both
# sides need lives in the contract.
function(brivel_refuse_plugin_includes folder sources)
    brivel_refuse_includes("${sources}" "[\"<]Plugin/" "of ${folder} includes a header of the plug-ins")
endfunction()

# Stops the configuration when a source of the folder includes a header of a higher layer,
# so that an include across the layering fails to build.
function(brivel_check_layering folder sources)
    brivel_refuse_plugin_includes(${folder} "${sources}")
    list(FIND BRIVEL_LAYERS ${folder} position)
    if(position LESS 0)
        return()
    endif()
    # The contract is included by its headers' bare names, so it is found in one place.
    brivel_refuse_includes("${sources}" "\"[^\"]*/Brivel(Types|Faces|Plugin|Exports)\\.h\""
                           "includes the contract by a path")
    # Below the plug-in host only the shared types of the contract may be included.
    list(FIND BRIVEL_LAYERS pluginhost host_position)
    if(position LESS host_position)
        brivel_refuse_includes("${sources}" "\"Brivel(Plugin|Exports)\\.h\""
                               "includes the plug-in host's side of the contract")
    endif()
    list(SUBLIST BRIVEL_LAYERS ${position} -1 higher)
    list(REMOVE_AT higher 0)
    if(NOT higher)
        return()
    endif()
    list(JOIN higher "|" alternatives)
    brivel_refuse_includes("${sources}" "\"(${alternatives})/" "includes a header of a higher layer")
endfunction()
