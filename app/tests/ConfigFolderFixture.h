#pragma once
// Points the per-user configuration folder at a fresh temporary folder for one test, and
// chooses the profile folder in it.

#include "app/ProfileFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class ConfigFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        ASSERT_TRUE(InitProfileFolder("halvern", "Brivel"));
    }
    void TearDown() override {
        ResetProfileFolder();
        qputenv("XDG_CONFIG_HOME", m_saved);
    }
    std::string Root() const { return m_dir.path().toStdString(); }
    std::string Folder() const { return Root() + "/halvern/Brivel"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
};
