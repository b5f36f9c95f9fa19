# qx_add_licence_texts(<target> <table>): the licence texts of what the
# program is built with, as resources ":/licences/<package>" of the target.
# Each row of the table (caption, tab, Debian package) brings the package's
# copyright file and the common licence texts it names
# (":/licences/common-licenses/<name>"); the table itself ships as
# ":/licences/table". A missing file stops the build and names the package.
function(qx_add_licence_texts target table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/licences)
    file(REMOVE_RECURSE ${out})
    file(MAKE_DIRECTORY ${out}/common-licenses)
    configure_file(${table} ${out}/table COPYONLY)
    set(entries "    <file alias=\"table\">${out}/table</file>\n")
    set(commons "")
    file(STRINGS ${table} rows ENCODING UTF-8)
    foreach(row IN LISTS rows)
        if(row MATCHES "^#" OR NOT row MATCHES "\t")
            continue()
        endif()
        string(REGEX REPLACE "^[^\t]*\t([^\t]+).*$" "\\1" package "${row}")
        set(copyright /usr/share/doc/${package}/copyright)
        if(NOT EXISTS ${copyright})
            message(FATAL_ERROR "The licence text of the Debian package ${package} is missing (${copyright}); "
                                "scripts/setup.sh installs it.")
        endif()
        configure_file(${copyright} ${out}/${package} COPYONLY)
        string(APPEND entries "    <file alias=\"${package}\">${out}/${package}</file>\n")
        file(READ ${copyright} text)
        string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9.+-]*[A-Za-z0-9+]" named "${text}")
        foreach(path IN LISTS named)
            if(NOT EXISTS ${path})
                message(FATAL_ERROR "The licence ${path} that the Debian package ${package} names is missing; "
                                    "install base-files.")
            endif()
            list(APPEND commons ${path})
        endforeach()
    endforeach()
    list(REMOVE_DUPLICATES commons)
    foreach(path IN LISTS commons)
        get_filename_component(name ${path} NAME)
        configure_file(${path} ${out}/common-licenses/${name} COPYONLY)
        string(APPEND entries "    <file alias=\"common-licenses/${name}\">${out}/common-licenses/${name}</file>\n")
    endforeach()
    file(WRITE ${out}/uLicenceTexts.qrc
        "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/licences\">\n${entries}</qresource>\n</RCC>\n")
    target_sources(${target} PRIVATE ${out}/uLicenceTexts.qrc)
endfunction()
