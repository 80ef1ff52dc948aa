# Resources of trevalo_app_lib: the compiled English string table, the mapped icons, the
# application's icon, the preview's pointer and the aurora's shader. Every one is added with
# qt_add_resources, never as a .qrc among the sources: in a static library such a .qrc is
# dropped by the linker, as nothing refers to it. Included from app/CMakeLists.txt after the
# target exists.

set(trevalo_res_dir "${CMAKE_CURRENT_LIST_DIR}")
set(trevalo_gen_dir "${CMAKE_CURRENT_BINARY_DIR}/generated_resources")
file(MAKE_DIRECTORY "${trevalo_gen_dir}/symbols")

# --- string tables: one per subsystem (trevalo_en.ts is the shell's), each compiled by
# lrelease -idbased into a .qm served from :/i18n
file(GLOB trevalo_ts_files CONFIGURE_DEPENDS "${trevalo_res_dir}/i18n/*_en.ts")
qt_add_lrelease(trevalo_app_lib
  TS_FILES ${trevalo_ts_files}
  OPTIONS -idbased
  QM_FILES_OUTPUT_VARIABLE trevalo_qm_files)
qt_add_resources(trevalo_app_lib "trevalo_i18n"
  PREFIX "/i18n"
  BASE "${CMAKE_CURRENT_BINARY_DIR}"
  FILES ${trevalo_qm_files})

# --- icons: exactly the SVGs named in symbols.map, aliased by symbol name
set(trevalo_icon_root "/usr/share/bootstrap-icons/svg" CACHE PATH "Folder of the Bootstrap Icons SVG files")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${trevalo_res_dir}/symbols.map")
file(STRINGS "${trevalo_res_dir}/symbols.map" trevalo_symbol_lines)
set(trevalo_symbol_names "")
set(trevalo_symbol_files "")
foreach(line IN LISTS trevalo_symbol_lines)
  string(STRIP "${line}" line)
  if(line STREQUAL "" OR line MATCHES "^#")
    continue()
  endif()
  if(NOT line MATCHES "^([a-z0-9.]+)[ \t]*=[ \t]*([a-z0-9-]+)$")
    message(FATAL_ERROR "symbols.map: cannot read the line '${line}'")
  endif()
  set(sym "${CMAKE_MATCH_1}")
  set(icon "${CMAKE_MATCH_2}")
  if(sym IN_LIST trevalo_symbol_names)
    message(FATAL_ERROR "symbols.map: '${sym}' is mapped twice")
  endif()
  list(APPEND trevalo_symbol_names "${sym}")
  set(src "${trevalo_icon_root}/${icon}.svg")
  if(NOT EXISTS "${src}")
    message(FATAL_ERROR "symbols.map: '${sym}' is mapped to ${src}, which does not exist (install bootstrap-icons)")
  endif()
  # One copy per symbol name, so two names may share an icon file.
  set(dst "${trevalo_gen_dir}/symbols/${sym}.svg")
  configure_file("${src}" "${dst}" COPYONLY)
  list(APPEND trevalo_symbol_files "${dst}")
endforeach()
# qt_add_resources (not a .qrc in the sources) so that the static library's resources are
# linked and registered without Q_INIT_RESOURCE.
qt_add_resources(trevalo_app_lib "trevalo_symbols"
  PREFIX "/"
  BASE "${trevalo_gen_dir}"
  FILES ${trevalo_symbol_files})

# --- files opened by path: the application's icon, the preview's pointer, the aurora's shader
qt_add_resources(trevalo_app_lib "trevalo_files"
  PREFIX "/"
  BASE "${trevalo_res_dir}"
  FILES
    "${trevalo_res_dir}/icons/trevalo.svg"
    "${trevalo_res_dir}/preview/arrow.svg"
    "${trevalo_res_dir}/shaders/aurora.frag")
