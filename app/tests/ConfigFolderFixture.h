#pragma once
// Points the per-user configuration and data folders at a fresh temporary folder for one
// test, and chooses the profile folder in it.

#include "app/ProfileFolder.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

class ConfigFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_saved = qgetenv("XDG_CONFIG_HOME");
        m_savedData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_CONFIG_HOME", m_dir.path().toUtf8());
        qputenv("XDG_DATA_HOME", DataFolder().c_str());
        ASSERT_TRUE(InitProfileFolder("halvern", "Brivel"));
    }
    void TearDown() override {
        ResetProfileFolder();
        qputenv("XDG_CONFIG_HOME", m_saved);
        qputenv("XDG_DATA_HOME", m_savedData);
    }
    std::string Root() const { return m_dir.path().toStdString(); }
    std::string Folder() const { return Root() + "/halvern/Brivel"; }
    std::string DataFolder() const { return Root() + "/data"; }

private:
    QTemporaryDir m_dir;
    QByteArray m_saved;
    QByteArray m_savedData;
};
