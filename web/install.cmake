# The web page in the packages: share/kestrin/web (/usr/share/kestrin/web/
# in the Debian package), and web\ in the Windows zip. The page is the
# wasm preset's (target kestrin_web, build/wasm/web/page); a native build
# carries it when KESTRIN_WEB_PAGE names that folder (.ci/package does).
set(KESTRIN_WEB_PAGE "" CACHE PATH "The assembled web page folder (build/wasm/web/page) for the packages to carry")
if(KESTRIN_WEB_PAGE)
  if(NOT EXISTS ${KESTRIN_WEB_PAGE}/index.html OR NOT EXISTS ${KESTRIN_WEB_PAGE}/kestrin.js)
    message(FATAL_ERROR "KESTRIN_WEB_PAGE=${KESTRIN_WEB_PAGE} holds no assembled page: "
                        "cmake --preset wasm && cmake --build --preset wasm --target kestrin_web")
  endif()
  if(WIN32)
    set(kestrin_web_destination web)
  else()
    set(kestrin_web_destination ${CMAKE_INSTALL_DATADIR}/kestrin/web)
  endif()
  install(DIRECTORY ${KESTRIN_WEB_PAGE}/ DESTINATION ${kestrin_web_destination} COMPONENT programs)
endif()
