# qx_add_licence_texts(<target> <table>): the licence texts of what the
# program is built with, as resources ":/licences/<package>" of the target.
# Each row of the table (caption, tab, Debian package) brings the package's
# copyright file and the common licence texts it names
# (":/licences/common-licenses/<name>"); the table itself ships as
# ":/licences/table". A missing file stops the build and names the package.
#
# Every file is written only when its text changes (configure_file and
# file(CONFIGURE) leave an unchanged file alone): a configure with nothing
# changed must leave the resources, and every program linking them, built.
function(qx_add_licence_texts target table)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${table})
    set(out ${CMAKE_CURRENT_BINARY_DIR}/licences)
    set(written ${out}/table ${out}/uLicenceTexts.qrc)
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
        list(APPEND written ${out}/${package})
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
        list(APPEND written ${out}/common-licenses/${name})
        string(APPEND entries "    <file alias=\"common-licenses/${name}\">${out}/common-licenses/${name}</file>\n")
    endforeach()
    file(CONFIGURE OUTPUT ${out}/uLicenceTexts.qrc @ONLY
        CONTENT "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/licences\">\n${entries}</qresource>\n</RCC>\n")
    # Texts of packages the table no longer names leave the folder.
    file(GLOB_RECURSE present LIST_DIRECTORIES false ${out}/*)
    list(REMOVE_ITEM present ${written})
    if(present)
        file(REMOVE ${present})
    endif()
    target_sources(${target} PRIVATE ${out}/uLicenceTexts.qrc)
endfunction()
