// Test entry point for headless suites: a QGuiApplication (fonts, QPainter, QImage).
#include "TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Settings, contacts and templates of the person running the tests are never read or
    // written: every suite works in a private home of its own.
    testsupport::usePrivateHome();
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
