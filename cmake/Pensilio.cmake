# SPDX-License-Identifier: GPL-3.0-or-later
# Shared settings for every target of the project.

function(pensilio_target_settings target)
    # Every target of the project is listed, so that the precompiled headers can be chosen for
    # each once all of them exist.
    set_property(GLOBAL APPEND PROPERTY PENSILIO_TARGETS ${target})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
    if(PENSILIO_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE
        QT_NO_CAST_FROM_ASCII
        QT_NO_CAST_TO_ASCII
        QT_NO_CAST_FROM_BYTEARRAY
        QT_NO_URL_CAST_FROM_STRING
        QT_USE_QSTRINGBUILDER
        QT_NO_KEYWORDS)
    # The hardening Debian builds its own packages with, where the code is optimised (the
    # sanitizer build has its own checks): checked buffer functions, a stack guard, and a
    # relocation table resolved at start and then read-only.
    set(optimised "$<NOT:$<CONFIG:Debug>>")
    target_compile_definitions(${target} PRIVATE "$<${optimised}:_FORTIFY_SOURCE=2>")
    target_compile_options(${target} PRIVATE "$<${optimised}:-fstack-protector-strong>")
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
        target_link_options(${target} PRIVATE "$<${optimised}:LINKER:-z,relro,-z,now>")
    endif()
endfunction()

# pensilio_library(<name> SOURCES ... LIBS ...): one static library for one folder of the tree.
function(pensilio_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
    pensilio_target_settings(${name})
endfunction()

# pensilio_test(<name> SOURCES ... LIBS ...): one Qt Test executable registered with CTest.
# Every test runs on the offscreen platform so that no display is needed.
function(pensilio_test name)
    cmake_parse_arguments(ARG "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        PENSILIO_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
    pensilio_target_settings(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 300)
    endif()
    set_tests_properties(${name} PROPERTIES
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;QT_LOGGING_RULES=qt.qpa.*=false"
        TIMEOUT ${ARG_TIMEOUT})
endfunction()

# A folder whose every .cpp/.h belongs to its library; new files join without editing lists.
function(pensilio_folder_library name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
        ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
    pensilio_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
endfunction()

# Every tst_<name>.cpp of a test folder becomes the test executable tst_<name>; files named
# support_*.cpp/.h are compiled into each of them.
function(pensilio_folder_tests)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
    file(GLOB support CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support_*.h)
    foreach(test IN LISTS tests)
        get_filename_component(name ${test} NAME_WE)
        pensilio_test(${name} SOURCES ${test} ${support} LIBS ${ARG_LIBS})
    endforeach()
endfunction()

# pensilio_logic_libraries(<target>...): libraries of logic that must build and run without Qt
# Widgets. Each fails to compile if it includes a widget header (by any path, even one reached
# through another header), and configuring fails if Qt6::Widgets reaches one through the
# libraries it links. Call it once every target exists.
function(pensilio_logic_libraries)
    foreach(target IN LISTS ARGN)
        if(NOT TARGET ${target})
            message(FATAL_ERROR "${target} is listed as a logic library but does not exist")
        endif()
        target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/nowidgets)
        set(seen "")
        set(queue ${target})
        while(queue)
            list(POP_FRONT queue current)
            if(current IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${current})
            if(current STREQUAL "Qt6::Widgets")
                message(FATAL_ERROR "The logic library ${target} links Qt6::Widgets")
            endif()
            if(NOT TARGET ${current})
                continue()
            endif()
            get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
            if(NOT links)
                continue()
            endif()
            foreach(link IN LISTS links)
                # $<LINK_ONLY:Qt6::Widgets> and the like still link the library.
                string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
                if(NOT link MATCHES "^\\$<")
                    list(APPEND queue ${link})
                endif()
            endforeach()
        endwhile()
    endforeach()
endfunction()

# The Qt modules whose usage requirements (macros, include folders) reach a target when it compiles:
# what it links publicly or privately, and what those pass on to it (a dependency that is only
# linked, $<LINK_ONLY:...>, does not reach its compile).
function(pensilio_qt_modules target out)
    set(modules "")
    set(seen "")
    get_target_property(queue ${target} LINK_LIBRARIES)
    if(NOT queue)
        set(queue "")
    endif()
    while(queue)
        list(POP_FRONT queue current)
        if(current IN_LIST seen OR current MATCHES "^\\$<" OR NOT TARGET ${current})
            continue()
        endif()
        list(APPEND seen ${current})
        if(current MATCHES "^Qt6::(Core|Gui|Widgets|Test)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        endif()
        get_target_property(links ${current} INTERFACE_LINK_LIBRARIES)
        if(links)
            list(APPEND queue ${links})
        endif()
    endwhile()
    list(SORT modules)
    set(${out} "${modules}" PARENT_SCOPE)
endfunction()

# The headers that most files of the project include, per set of Qt modules a target compiles
# against: a header may only be precompiled for targets that can include it (the logic libraries
# must not reach a widget header).
set(PENSILIO_PCH_Core
    <algorithm> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QByteArrayView> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo>
    <QHash> <QList> <QObject> <QPointer> <QString> <QStringList> <QTimer> <QVariant>)
set(PENSILIO_PCH_Gui ${PENSILIO_PCH_Core}
    <QAccessible> <QColor> <QFont> <QFontMetrics> <QGuiApplication> <QKeyEvent> <QMouseEvent>
    <QPainter> <QPalette> <QScreen>)
set(PENSILIO_PCH_Widgets ${PENSILIO_PCH_Gui}
    <QAccessibleWidget> <QAction> <QApplication> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit>
    <QMenu> <QPushButton> <QStyle> <QToolButton> <QVBoxLayout> <QWidget>)
set(PENSILIO_PCH_Test <QSignalSpy> <QTemporaryDir> <QTest>)

# pensilio_precompile_headers(): gives every target of the project, once all exist, the Qt
# headers precompiled once for all targets that compile against the same Qt modules. Parsing the
# Qt headers again for each file is most of a build's time. GCC checks that a precompiled header
# fits the file's macros and options and reads the plain headers where it does not, so a target
# that differs builds as before, only slower; -Winvalid-pch says so in the build's log.
function(pensilio_precompile_headers)
    if(NOT PENSILIO_PCH OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    get_property(targets GLOBAL PROPERTY PENSILIO_TARGETS)
    set(kinds "")
    foreach(target IN LISTS targets)
        pensilio_qt_modules(${target} modules)
        if(NOT "Core" IN_LIST modules)
            continue()
        endif()
        string(REPLACE ";" "" kind "${modules}")
        if(NOT kind IN_LIST kinds)
            list(APPEND kinds ${kind})
            set(users_${kind} "")
            set(files_${kind} 0)
            set(modules_${kind} "${modules}")
        endif()
        list(APPEND users_${kind} ${target})
        get_target_property(sources ${target} SOURCES)
        list(FILTER sources INCLUDE REGEX "\\.cpp$")
        list(LENGTH sources count)
        math(EXPR files_${kind} "${files_${kind}} + ${count}")
    endforeach()

    set(empty ${PROJECT_BINARY_DIR}/pensilio_pch.cpp)
    file(CONFIGURE OUTPUT ${empty} CONTENT "// The precompiled headers' own target compiles nothing else.\n")
    foreach(kind IN LISTS kinds)
        # Making a precompiled header costs as much as compiling a few files.
        if(files_${kind} LESS 12)
            continue()
        endif()
        set(headers "")
        set(links "")
        foreach(module Core Gui Widgets)
            if(module IN_LIST modules_${kind})
                set(headers ${PENSILIO_PCH_${module}})
            endif()
        endforeach()
        foreach(module IN LISTS modules_${kind})
            list(APPEND links Qt6::${module})
        endforeach()
        if("Test" IN_LIST modules_${kind})
            list(APPEND headers ${PENSILIO_PCH_Test})
        endif()
        set(host pensilio_pch_${kind})
        add_library(${host} STATIC ${empty})
        target_link_libraries(${host} PRIVATE ${links})
        set_target_properties(${host} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
        pensilio_target_settings(${host})
        target_precompile_headers(${host} PRIVATE ${headers})
        foreach(target IN LISTS host users_${kind})
            if("Test" IN_LIST modules_${kind})
                # Qt Test names each test's own folders in macros that its header reads, which
                # would make one precompiled header unfit for every other folder. They only serve
                # QFINDTESTDATA, which no test uses (fixtures come from PENSILIO_FIXTURES), and
                # it still finds files beside the test's source without them.
                target_compile_options(${target} PRIVATE
                    -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
            endif()
        endforeach()
        foreach(target IN LISTS users_${kind})
            target_precompile_headers(${target} REUSE_FROM ${host})
            # A header that does not fit is read as plain text, and the build goes on.
            target_compile_options(${target} PRIVATE -Wno-error=invalid-pch)
            pensilio_skip_empty_moc_pch(${target})
        endforeach()
    endforeach()
endfunction()

# A target whose headers declare no Qt object has an empty file of moc output, which would only
# pay for loading the precompiled header.
function(pensilio_skip_empty_moc_pch target)
    get_target_property(automoc ${target} AUTOMOC)
    if(NOT automoc)
        return()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(headers "")
    foreach(source IN LISTS sources)
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir})
        cmake_path(REPLACE_EXTENSION source LAST_ONLY .h OUTPUT_VARIABLE header)
        if(EXISTS ${header} AND NOT header IN_LIST headers)
            list(APPEND headers ${header})
        endif()
    endforeach()
    foreach(header IN LISTS headers)
        file(STRINGS ${header} declarations REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
        if(declarations)
            return()
        endif()
    endforeach()
    get_target_property(binary_dir ${target} BINARY_DIR)
    set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
        TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()
