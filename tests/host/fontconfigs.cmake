# The dialog-layout test again under font configurations of one font folder each, so that the
# fonts of the machine running the tests cannot hide a label cut in another font:
#   MonospaceFontOnly      Liberation Mono alone: no proportional font to choose
#   ProportionalFontOnly   DejaVu Sans alone: the interface font the editor prefers
#   LiberationFamilyOnly   the Liberation family, as on a fresh minimal machine, where fontconfig's
#                          "sans-serif" resolves to Liberation Mono
# Each entry names the interface family the editor must end up with.

set(GESSO_FONT_DIRS /usr/share/fonts/truetype/liberation /usr/share/fonts/truetype/liberation2
                    /usr/share/fonts/truetype/dejavu /usr/share/fonts/truetype /usr/share/fonts)

function(gesso_font_file var file)
  find_file(${var} ${file} PATHS ${GESSO_FONT_DIRS} NO_DEFAULT_PATH)
endfunction()

gesso_font_file(GESSO_FONT_LIBERATION_MONO LiberationMono-Regular.ttf)
gesso_font_file(GESSO_FONT_LIBERATION_SANS LiberationSans-Regular.ttf)
gesso_font_file(GESSO_FONT_LIBERATION_SERIF LiberationSerif-Regular.ttf)
gesso_font_file(GESSO_FONT_DEJAVU_SANS DejaVuSans.ttf)

function(gesso_font_test name family)
  set(dir ${CMAKE_BINARY_DIR}/fontconfig/${name})
  file(REMOVE_RECURSE ${dir}/fonts)
  file(MAKE_DIRECTORY ${dir}/fonts ${dir}/cache)
  set(missing)
  foreach(var ${ARGN})
    if(${var})
      get_filename_component(file ${${var}} NAME)
      file(CREATE_LINK ${${var}} ${dir}/fonts/${file} SYMBOLIC)
    else()
      list(APPEND missing ${var})
    endif()
  endforeach()
  file(WRITE ${dir}/fonts.conf
"<?xml version=\"1.0\"?>
<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">
<fontconfig>
  <include ignore_missing=\"yes\">/etc/fonts/conf.d</include>
  <dir>${dir}/fonts</dir>
  <cachedir>${dir}/cache</cachedir>
</fontconfig>
")
  add_test(NAME host.DialogLayout.${name} COMMAND host_tests --gtest_filter=DialogLayout.*)
  set_tests_properties(host.DialogLayout.${name} PROPERTIES ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen;FONTCONFIG_FILE=${dir}/fonts.conf;GESSO_INTERFACE_FAMILY=${family};GESSO_FONTS_MISSING=${missing}")
endfunction()

gesso_font_test(MonospaceFontOnly "Liberation Mono" GESSO_FONT_LIBERATION_MONO)
gesso_font_test(ProportionalFontOnly "DejaVu Sans" GESSO_FONT_DEJAVU_SANS)
gesso_font_test(LiberationFamilyOnly "Liberation Sans"
                GESSO_FONT_LIBERATION_MONO GESSO_FONT_LIBERATION_SANS GESSO_FONT_LIBERATION_SERIF)
