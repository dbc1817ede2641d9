# The embedded browser. The UI library has the interface and the loader; QtWebEngine itself is in
# the module lanyin_webengine, which nothing links: it is loaded when the first web view is made.
# A fake for tests of the windows built on it is in lanyin_ui_fakes.
add_library(lanyin_webengine MODULE
  platform/web_view.h
  platform/linux/web_view_webengine.h platform/linux/web_view_webengine.cpp
)
set_target_properties(lanyin_webengine PROPERTIES PREFIX "")
target_include_directories(lanyin_webengine PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
# Qt Quick: the module picks the software scene graph for the views (web_view_webengine.cpp).
target_link_libraries(lanyin_webengine PRIVATE Qt5::WebEngineWidgets Qt5::Quick)

target_sources(lanyin_ui PRIVATE platform/web_view.h platform/linux/web_view_loader.cpp)
# Installed, the module lives in <libdir>/lanyin/modules/; the program finds it from its own
# folder. One level below lanyin/: a library directly in <libdir>/<folder>/ makes cpack's Debian
# package run ldconfig at removal, which keeps the removed package listed ("config-files") for a
# module that no other program links.
set(LANYIN_WEB_VIEW_MODULE_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/lanyin/modules)
file(RELATIVE_PATH web_view_module_from_bin /${CMAKE_INSTALL_BINDIR} /${LANYIN_WEB_VIEW_MODULE_INSTALL_DIR})
target_compile_definitions(lanyin_ui PRIVATE
  LANYIN_WEB_VIEW_MODULE_BUILD_PATH="$<TARGET_FILE:lanyin_webengine>"
  LANYIN_WEB_VIEW_MODULE_FROM_BIN="${web_view_module_from_bin}")
install(TARGETS lanyin_webengine LIBRARY DESTINATION ${LANYIN_WEB_VIEW_MODULE_INSTALL_DIR} COMPONENT program)
add_dependencies(lanyin_ui lanyin_webengine)

add_library(lanyin_ui_fakes STATIC
  platform/fake/web_view_fake.h platform/fake/web_view_fake.cpp)
target_include_directories(lanyin_ui_fakes PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lanyin_ui_fakes PUBLIC Qt5::Widgets)
