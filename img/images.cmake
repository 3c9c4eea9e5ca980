# The editor's images: identifier and file name, as the editor loads them.
# kt_editor_images() makes the OBJECT library kt_editor_images that embeds
# them (once per build tree); link it into every module that shows the editor.
set(KT_EDITOR_IMAGES
  100 img/bg2.png
  101 img/knob.png
  102 img/modesel.png
  103 img/hqswitch.png
  104 img/analogswitch.png
  105 img/faderhandle.png
  106 img/extscswitch.png)

function(kt_editor_images)
  if(NOT TARGET kt_editor_images)
    include(${PROJECT_SOURCE_DIR}/cmake/KtResources.cmake)
    kt_add_resources(kt_editor_images RESOURCES ${KT_EDITOR_IMAGES})
  endif()
endfunction()
