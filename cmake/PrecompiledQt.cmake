# Precompiled Qt headers for the targets that parse the most of Qt: most of a compile there is
# reading the same Qt headers again. CMAKE_DISABLE_PRECOMPILE_HEADERS=ON turns them all off (to
# check that every file still names what it includes, say).
#
# With ccache as compiler launcher, results compiled with a precompiled header are cached only
# with CCACHE_SLOPPINESS=pch_defines,time_macros (test.sh and run.sh set it); -fpch-preprocess
# lets ccache's preprocessor mode see the header too.

set(HALCYRA_QT_CORE_HEADERS
    <QtCore/QByteArray> <QtCore/QString> <QtCore/QList> <QtCore/QHash> <QtCore/QSet>
    <QtCore/QObject>)
set(HALCYRA_QT_TEST_HEADERS
    ${HALCYRA_QT_CORE_HEADERS} <QtCore/QTemporaryDir> <QtTest/QTest>)
set(HALCYRA_QT_QUICK_HEADERS
    ${HALCYRA_QT_CORE_HEADERS} <QtGui/QColor> <QtGui/QPainter> <QtQml/qqmlregistration.h>
    <QtQuick/QQuickItem> <QtQuick/QQuickPaintedItem> <QtQuick/QQuickWindow>)

# halcyra_precompile(<target> <header>...): <target> precompiles <header>s for its own sources.
function(halcyra_precompile target)
    if(NOT TARGET ${target})
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    target_compile_options(${target} PRIVATE -fpch-preprocess)
endfunction()

# halcyra_reuse_precompiled(<from> <target>...): each <target> compiles with <from>'s precompiled
# header. They must see the same Qt macros as <from> (link the same Qt modules, live in the same
# folder): otherwise the compiler refuses the header and -Winvalid-pch fails the build. Meant for
# one-file programs such as tests, whose moc output goes into their own file: their AUTOMOC
# collection is then empty, and loading the header would make it the slower compile.
function(halcyra_reuse_precompiled from)
    if(NOT TARGET ${from})
        return()
    endif()
    foreach(target ${ARGN})
        if(TARGET ${target})
            target_precompile_headers(${target} REUSE_FROM ${from})
            get_target_property(binary_dir ${target} BINARY_DIR)
            set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp
                TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            target_compile_options(${target} PRIVATE -fpch-preprocess)
        endif()
    endforeach()
endfunction()
