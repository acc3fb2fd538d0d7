# Velorin for 32-bit Windows (windows/), cross-built with mingw-w64 beside the
# native build: build/windows/bin holds Velorin.exe, Morvane.dll (the file that
# blend/win32 built and blend's checks test), the key frames and the texture,
# and the logic tests as Windows programs. The zip of the viewer's folder is
# cpack's (windows/CMakeLists.txt has its config): `cpack --config
# build/windows/CPackConfig.cmake -B build`, which the test packaging.Win32Zip
# runs for the tests that check the zip. The tests run the Windows programs
# under Wine.
find_program(VELORIN_MINGW_CXX i686-w64-mingw32-g++-posix)
if(NOT VELORIN_MINGW_CXX)
  message(STATUS "Velorin for Windows left out: mingw-w64 (i686-w64-mingw32-g++-posix) is not installed")
  add_test(NAME win32.skipped
           COMMAND ${CMAKE_COMMAND} -E echo "win32 tests skipped: mingw-w64 (i686-w64-mingw32-g++-posix) is not installed")
  set_tests_properties(win32.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS "cross;wine")
  return()
endif()

# The viewer ships the library's own Windows build, the file its checks test.
if(NOT TARGET morvane_win32)
  message(FATAL_ERROR "VELORIN_WINDOWS is ON, but blend/ made no Windows build of Morvane (MORVANE_WINDOWS)")
endif()
get_target_property(VELORIN_MORVANE_DLL morvane_win32 MORVANE_DLL)

include(ExternalProject)
set(VELORIN_WINDOWS_DIR ${PROJECT_BINARY_DIR}/windows)
set(VELORIN_WINDOWS_BIN ${VELORIN_WINDOWS_DIR}/bin)
ExternalProject_Add(velorin_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/windows
  BINARY_DIR ${VELORIN_WINDOWS_DIR}
  CMAKE_ARGS -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/windows/mingw-i686-posix.cmake
             -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE} -DBUILD_TESTING=${BUILD_TESTING}
             -DVELORIN_WERROR=${VELORIN_WERROR} -DVELORIN_MORVANE_DLL=${VELORIN_MORVANE_DLL} -G Ninja
  DEPENDS morvane_win32
  BUILD_ALWAYS OFF
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${VELORIN_WINDOWS_BIN}/Velorin.exe ${VELORIN_WINDOWS_BIN}/Morvane.dll
  USES_TERMINAL_BUILD ON)
# Built again when the viewer's sources change; and after each build of
# morvane_win32 (DEPENDS: its configure step follows morvane_win32's last one).
include(${PROJECT_SOURCE_DIR}/blend/cmake/sub_build_inputs.cmake)
morvane_sub_build_inputs(velorin_windows ${PROJECT_SOURCE_DIR}/windows ${PROJECT_SOURCE_DIR}/keyset
  ${PROJECT_SOURCE_DIR}/xfile ${PROJECT_SOURCE_DIR}/gltf ${PROJECT_SOURCE_DIR}/viewer ${PROJECT_SOURCE_DIR}/blend/cmake
  ${PROJECT_SOURCE_DIR}/blend/include ${PROJECT_SOURCE_DIR}/LICENSE)

# The key frames and the texture, written by the native generator beside the Windows program.
set(windows_data)
foreach(name ${KEYSET_FILE_NAMES})
  list(APPEND windows_data ${VELORIN_WINDOWS_BIN}/${name})
endforeach()
list(APPEND windows_data ${VELORIN_WINDOWS_BIN}/Vostrane_plumage.bmp)
add_custom_command(
  OUTPUT ${windows_data}
  COMMAND keyframe-gen ${VELORIN_WINDOWS_BIN}
  DEPENDS keyframe-gen
  COMMENT "Writing the key-frame set into ${VELORIN_WINDOWS_BIN}")
add_custom_target(velorin_windows_data ALL DEPENDS ${windows_data})

set(VELORIN_WINDOWS_ZIP ${PROJECT_BINARY_DIR}/Velorin-${PROJECT_VERSION}-win32.zip)

if(NOT BUILD_TESTING)
  return()
endif()

# The zip, made as a user makes it, for the tests that look into it (fixture win32_zip).
add_test(NAME packaging.Win32Zip
         COMMAND ${CMAKE_CPACK_COMMAND} --config ${VELORIN_WINDOWS_DIR}/CPackConfig.cmake -B ${PROJECT_BINARY_DIR})
set_tests_properties(packaging.Win32Zip PROPERTIES FIXTURES_SETUP win32_zip LABELS "packaging;cross")

# The Windows build carries the library's version, as the native one does.
add_test(NAME packaging.Win32VersionIsMorvanes
         COMMAND ${CMAKE_COMMAND} -DHEADER=${PROJECT_SOURCE_DIR}/blend/include/morvane.h
                 -DCPACK_CONFIG=${VELORIN_WINDOWS_DIR}/CPackConfig.cmake -DZIP=${VELORIN_WINDOWS_ZIP}
                 -P ${PROJECT_SOURCE_DIR}/windows/version_is_morvanes.cmake)
set_tests_properties(packaging.Win32VersionIsMorvanes PROPERTIES FIXTURES_REQUIRED win32_zip
                                                                 LABELS "packaging;cross")

# What ships is what was tested: the zip's Morvane.dll and the program folder's
# (which the tests under Wine run) are the library's Windows build byte for byte.
add_test(NAME packaging.Win32ZipShipsTheTestedMorvane
         COMMAND ${CMAKE_COMMAND} -DTESTED=${VELORIN_MORVANE_DLL} -DZIP=${VELORIN_WINDOWS_ZIP}
                 -DFOLDER_COPY=${VELORIN_WINDOWS_BIN}/Morvane.dll -DWORK=${VELORIN_WINDOWS_DIR}/zip-check
                 -P ${PROJECT_SOURCE_DIR}/windows/zip_ships_tested_library.cmake)
set_tests_properties(packaging.Win32ZipShipsTheTestedMorvane PROPERTIES FIXTURES_REQUIRED win32_zip
                                                                        LABELS "packaging;cross")

# The first test under Wine makes a prefix in the build tree; every other one
# runs in a private copy of it (wine-runs/, made and removed by the run), whose
# wineserver is its own: the end-to-end runs end every Wine process of their
# prefix, so that the next run finds its own display, and leave the others
# alone. So they run side by side.
find_program(VELORIN_WINE wine)
find_program(VELORIN_PYTHON python3)
if(NOT VELORIN_WINE OR NOT VELORIN_PYTHON)
  add_test(NAME win32.skipped
           COMMAND ${CMAKE_COMMAND} -E echo "win32 tests skipped: Wine (wine) or python3 is not installed")
  set_tests_properties(win32.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS "cross;wine")
  return()
endif()
set(VELORIN_WINE_PREFIX ${VELORIN_WINDOWS_DIR}/wine-prefix)
set(wine_run ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/windows/wine_run.py --prefix ${VELORIN_WINE_PREFIX})
add_test(NAME win32.wine-prefix COMMAND ${wine_run} --make-prefix)
set_tests_properties(win32.wine-prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300
                                                  LABELS "cross;wine")

# The logic tests on the recording platform, built as Windows programs.
foreach(program platform_math_tests platform_d3dx_tests platform_texture_tests platform_xfile_tests platform_checks_tests platform_recording_tests animation_tests animation_morvane_tests shell_tests)
  add_test(NAME win32.${program} COMMAND ${wine_run} ${VELORIN_WINDOWS_BIN}/${program}.exe --gtest_brief=1)
  set_tests_properties(win32.${program} PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "cross;wine")
endforeach()

# The Win32 window on a desktop of its own (Xvfb with a window manager).
if(VELORIN_XVFB AND VELORIN_WINDOW_MANAGER AND VELORIN_XPROP)
  add_test(NAME win32.platform_win32_tests
           COMMAND ${wine_run} --desktop ${VELORIN_WINDOWS_BIN}/platform_win32_tests.exe --gtest_brief=1)
  set_tests_properties(win32.platform_win32_tests PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "cross;wine")
  # The mesh and material-buffer cases on Direct3D 8 (which needs the X desktop) and the
  # recording platform.
  add_test(NAME win32.platform_conformance_tests
           COMMAND ${wine_run} --desktop ${VELORIN_WINDOWS_BIN}/platform_conformance_tests.exe --gtest_brief=1)
  set_tests_properties(win32.platform_conformance_tests PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 300 SKIP_RETURN_CODE 77 LABELS "cross;wine")
endif()

# Velorin.exe end to end, on Xvfb with the tools of the Linux viewer's runs.
if(VELORIN_XVFB AND VELORIN_XDOTOOL AND VELORIN_XWD AND VELORIN_CONVERT AND VELORIN_TESSERACT
   AND VELORIN_WINDOW_MANAGER AND VELORIN_XPROP)
  foreach(scenario run no-morvane missing-keyframe corrupt-keyframe corrupt-first-keyframe zip interrupt)
    add_test(NAME e2e.win32.${scenario}
             COMMAND ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/e2e/run_scenario.py ${scenario}
                     --bin ${VELORIN_WINDOWS_BIN} --wine-prefix ${VELORIN_WINE_PREFIX} --zip ${VELORIN_WINDOWS_ZIP})
    set_tests_properties(e2e.win32.${scenario} PROPERTIES
      FIXTURES_REQUIRED wine_prefix TIMEOUT 900 LABELS "e2e;cross;wine")
  endforeach()
  set_property(TEST e2e.win32.zip APPEND PROPERTY FIXTURES_REQUIRED win32_zip)
  # --keyframes FILE.glb: the gull as keyframe-gen --to-gltf exports it, imported by Velorin.exe.
  add_test(NAME e2e.win32.gltf
           COMMAND ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/e2e/run_scenario.py gltf
                   --bin ${VELORIN_WINDOWS_BIN} --wine-prefix ${VELORIN_WINE_PREFIX} --tools $<TARGET_FILE_DIR:keyframe-gen>)
  set_tests_properties(e2e.win32.gltf PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 900 LABELS "e2e;cross;wine")
  # A user's set of 200,704 vertices, whose count widens the overlay line's rectangle (GDI's measure).
  add_test(NAME e2e.win32.gltf-wide-count
           COMMAND ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/e2e/run_scenario.py gltf-wide-count
                   --bin ${VELORIN_WINDOWS_BIN} --wine-prefix ${VELORIN_WINE_PREFIX})
  set_tests_properties(e2e.win32.gltf-wide-count PROPERTIES FIXTURES_REQUIRED wine_prefix TIMEOUT 900
                                                            LABELS "e2e;cross;wine")
else()
  add_test(NAME e2e.win32.skipped
           COMMAND ${CMAKE_COMMAND} -E echo "win32 end-to-end tests skipped: Xvfb, xdotool, xwd, convert, tesseract, matchbox-window-manager or xprop is missing")
  set_tests_properties(e2e.win32.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS "e2e;cross;wine")
endif()

# The two renderers side by side: the same scenes from velorin-capture on OpenGL
# and on Direct3D 8 under Wine, compared scene by scene (tests/renderers/).
if(TARGET velorin-capture AND VELORIN_XVFB AND VELORIN_CONVERT AND VELORIN_TESSERACT AND VELORIN_WINDOW_MANAGER)
  add_test(NAME renderers.SideBySide
           COMMAND ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/renderers/compare_renderers.py
                   --gl $<TARGET_FILE:velorin-capture> --d3d8 ${VELORIN_WINDOWS_BIN}/velorin-capture.exe
                   --wine-prefix ${VELORIN_WINE_PREFIX} --out ${PROJECT_BINARY_DIR}/renderers)
  set_tests_properties(renderers.SideBySide PROPERTIES
    FIXTURES_REQUIRED wine_prefix TIMEOUT 600 FIXTURES_SETUP renderers_d3d8 LABELS "gl;cross;wine")
  # The comparison catches faults that velorin-capture --fault puts into the GL
  # pictures: each run reuses SideBySide's Direct3D 8 pictures and passes when
  # every named scene fails. Name | fault | scenes.
  set(renderer_faults
    "SkippedSubset|skip-subset=4|gull-head,viewer-linear-290deg-3700ms"
    "DroppedTriangles|drop-last-triangles=4|subsets-head-800ms"
    "ShiftedProjection|shift-projection=0.25|viewer-hermite-0deg-0ms,viewer-catmullrom-137deg-1250ms,viewer-linear-290deg-3700ms,viewer-hermite-62deg-2150ms,viewer-catmullrom-214deg-4480ms,gull-head,textured-floor-default-mip,textured-floor-mipmaps,sphere-scale1-unit,two-lights")
  foreach(fault_case IN LISTS renderer_faults)
    string(REPLACE "|" ";" fault_fields "${fault_case}")
    list(GET fault_fields 0 fault_name)
    list(GET fault_fields 1 fault)
    list(GET fault_fields 2 fault_scenes)
    add_test(NAME renderers.Fault${fault_name}
             COMMAND ${VELORIN_PYTHON} ${PROJECT_SOURCE_DIR}/tests/renderers/compare_renderers.py
                     --gl $<TARGET_FILE:velorin-capture> --reuse-d3d8 ${PROJECT_BINARY_DIR}/renderers/d3d8
                     --gl-fault ${fault} --expect-failures ${fault_scenes}
                     --out ${PROJECT_BINARY_DIR}/renderers-fault-${fault_name})
    set_tests_properties(renderers.Fault${fault_name} PROPERTIES FIXTURES_REQUIRED renderers_d3d8 TIMEOUT 300 LABELS gl)
  endforeach()
else()
  add_test(NAME renderers.skipped
           COMMAND ${CMAKE_COMMAND} -E echo "renderer comparison skipped: velorin-capture, Xvfb, convert, tesseract or matchbox-window-manager is missing")
  set_tests_properties(renderers.skipped PROPERTIES SKIP_REGULAR_EXPRESSION "skipped" LABELS "gl;cross;wine")
endif()
