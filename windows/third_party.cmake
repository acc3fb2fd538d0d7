# stb and tinygltf for the Windows build, compiled here from their headers, which are all there
# is of them that mingw-w64 can use: Debian's libstb-dev and libtinygltf-dev (with the
# nlohmann-json3-dev header that tinygltf includes). The targets stand in for the native build's
# PkgConfig::STB and TinyGLTF::TinyGLTF, so that viewer/platform and gltf/ link them by the same
# names. Only these headers are on the include path, copied into the build tree, never the
# build machine's system folder.
set(VELORIN_STB_INCLUDE_DIR /usr/include/stb CACHE PATH "Folder of stb_image.h (header only)")
set(VELORIN_TINYGLTF_HEADER /usr/include/tiny_gltf.h CACHE FILEPATH "tinygltf's header (Debian: libtinygltf-dev)")
set(VELORIN_NLOHMANN_JSON_DIR /usr/include/nlohmann CACHE PATH "Folder of nlohmann/json.hpp (Debian: nlohmann-json3-dev)")
foreach(header ${VELORIN_STB_INCLUDE_DIR}/stb_image.h ${VELORIN_STB_INCLUDE_DIR}/stb_image_write.h
               ${VELORIN_TINYGLTF_HEADER} ${VELORIN_NLOHMANN_JSON_DIR}/json.hpp)
  if(NOT EXISTS ${header})
    message(FATAL_ERROR "${header} is missing (Debian: libstb-dev, libtinygltf-dev, nlohmann-json3-dev)")
  endif()
endforeach()

set(third_party_include ${PROJECT_BINARY_DIR}/third_party/include)
file(COPY ${VELORIN_TINYGLTF_HEADER} DESTINATION ${third_party_include})
file(COPY ${VELORIN_NLOHMANN_JSON_DIR} DESTINATION ${third_party_include})

# Someone else's code: its own warnings are not ours to fix.
add_library(stb STATIC ${CMAKE_CURRENT_LIST_DIR}/stb.cpp)
target_include_directories(stb SYSTEM PUBLIC ${VELORIN_STB_INCLUDE_DIR})
target_compile_options(stb PRIVATE -w)
add_library(PkgConfig::STB ALIAS stb)

add_library(tinygltf STATIC ${CMAKE_CURRENT_LIST_DIR}/tinygltf.cpp)
target_include_directories(tinygltf SYSTEM PUBLIC ${third_party_include})
target_compile_options(tinygltf PRIVATE -w)
target_link_libraries(tinygltf PUBLIC stb)
add_library(TinyGLTF::TinyGLTF ALIAS tinygltf)
