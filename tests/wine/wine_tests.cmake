# The Windows build's tests run under Wine: CTest starts every test program
# through cmake/wine-run, the CMAKE_CROSSCOMPILING_EMULATOR of the mingw-w64
# toolchain, in a Wine prefix inside the build folder.

# Test programs see the host's files on Wine's drive Z:.
set(TEST_HOST_PATH_PREFIX "Z:")

# Wine's server is started once before the tests and stopped after them;
# left to itself it would linger for minutes after the last test.
add_test(NAME ${TEST_NAME_PREFIX}wine.start COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --start)
add_test(NAME ${TEST_NAME_PREFIX}wine.stop COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} --stop)
set_tests_properties(${TEST_NAME_PREFIX}wine.start PROPERTIES FIXTURES_SETUP wine)
set_tests_properties(${TEST_NAME_PREFIX}wine.stop PROPERTIES FIXTURES_CLEANUP wine)

# MCI needs a sound device to open a file at all. A HOME whose ALSA default
# device is the null device gives Wine one on a machine without sound.
set(WINE_TEST_HOME ${CMAKE_CURRENT_BINARY_DIR}/wine-home)
file(WRITE ${WINE_TEST_HOME}/.asoundrc "pcm.!default { type null }\n")
set(UNIT_TEST_PROPERTIES FIXTURES_REQUIRED wine ENVIRONMENT HOME=${WINE_TEST_HOME})

# Wine takes its language from the host's locale, which need not be
# installed here: the tests compile the one of a Chinese Windows for
# themselves (Wine then has code page 936, GBK, as a Chinese Windows does).
find_program(LOCALEDEF localedef REQUIRED)
set(WINE_TEST_LOCALES ${CMAKE_CURRENT_BINARY_DIR}/locales)
add_custom_command(
  OUTPUT ${WINE_TEST_LOCALES}/zh_CN.UTF-8/LC_CTYPE
  COMMAND ${LOCALEDEF} -i zh_CN -f UTF-8 ${WINE_TEST_LOCALES}/zh_CN.UTF-8
  VERBATIM)
add_custom_target(wine_test_locales ALL DEPENDS ${WINE_TEST_LOCALES}/zh_CN.UTF-8/LC_CTYPE)

# The end-to-end scenarios run kestrova.exe through wine-run in a tmux pane.
find_program(TMUX tmux REQUIRED)
set(E2E_SYSTEM_ARGS --wine ${CMAKE_CROSSCOMPILING_EMULATOR})
set(E2E_TEST_PROPERTIES FIXTURES_REQUIRED wine)
