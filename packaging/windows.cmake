# The Windows installer (NSIS, through CPack): velk-utility and velk in bin\ with the Qt runtime that
# windeployqt puts beside them and the Visual C++ runtime, the form and the page in share\velk-utility\
# (where the program looks for them, see src/app/resources.cpp), a Start-menu entry and an uninstaller
# that also appears under "Installed apps". Windows opens HID devices without a driver or a rule.

# windeployqt comes with Qt, beside qmake.
get_target_property(VELK_QMAKE Qt${VELK_QT_MAJOR}::qmake IMPORTED_LOCATION)
get_filename_component(VELK_QT_BIN "${VELK_QMAKE}" DIRECTORY)
find_program(VELK_WINDEPLOYQT windeployqt HINTS "${VELK_QT_BIN}" REQUIRED)

# Runs after velk-utility is installed (install rules run in the order they were made, and src/app's come
# first): the Qt libraries, plugins, WebEngine's helper process and its resources, next to the program.
# CMAKE_INSTALL_PREFIX is read when the rule runs, so `cpack` deploys into its staging folder.
install(CODE "
  execute_process(
    COMMAND \"${VELK_WINDEPLOYQT}\" $<IF:$<CONFIG:Debug>,--debug,--release> --translations ru
            --no-compiler-runtime --verbose 1
            \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/velk-utility.exe\"
    RESULT_VARIABLE velk_windeployqt_result)
  if(NOT velk_windeployqt_result EQUAL 0)
    message(FATAL_ERROR \"windeployqt failed: \${velk_windeployqt_result}\")
  endif()
")

# The Visual C++ runtime DLLs, installed beside the programs (windeployqt is told not to fetch them).
set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION ${CMAKE_INSTALL_BINDIR})
include(InstallRequiredSystemLibraries)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME velk-utility)
set(CPACK_PACKAGE_VERSION 1.0.3)
set(CPACK_PACKAGE_VENDOR "Velk")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Set-up utility for heating and security controllers")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Velk Utility")
set(CPACK_PACKAGE_FILE_NAME "velk-utility-${CPACK_PACKAGE_VERSION}-win64")
# The Start-menu entry: bin\velk-utility.exe under the name "Velk Utility" (NSIS looks in bin\).
set(CPACK_PACKAGE_EXECUTABLES velk-utility "Velk Utility")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ${CMAKE_INSTALL_BINDIR})
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_NSIS_DISPLAY_NAME "Velk Utility")
set(CPACK_NSIS_PACKAGE_NAME "Velk Utility ${CPACK_PACKAGE_VERSION}")
set(CPACK_NSIS_UNINSTALL_NAME "Uninstall Velk Utility")
# A second installation replaces the first instead of lying beside it.
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MUI_FINISHPAGE_RUN velk-utility.exe)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
include(CPack)
