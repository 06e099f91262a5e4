# gzip_file(SOURCE OUTPUT): OUTPUT is SOURCE compressed at build time as Debian ships documents,
# at the best level and with no name or time in the header, so one source always gives one file.
find_program(GZIP_PROGRAM gzip REQUIRED)

function(gzip_file source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "\"$0\" -9n <\"$1\" >\"$2\"" ${GZIP_PROGRAM} ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
