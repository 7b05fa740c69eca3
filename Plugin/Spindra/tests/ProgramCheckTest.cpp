// Every program the export writes holds to the rules of the machine: the goldens and the
// programs of random drawings, checked here and, where it is installed, by a standalone
// interpreter of G-code.

#include "RandomPrograms.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fstream>

namespace {

std::string Faults(const std::vector<std::string>& faults) {
    std::string text;
    for (const auto& fault : faults)
        text += fault + "\n";
    return text;
}

TEST_F(ProgramTest, TheGoldensAndRandomProgramsKeepTheRulesOfTheMachine) {
    for (const char* name : {"square.ncd", "mixed.ncd"}) {
        SetSheetScale(std::string(name) == "mixed.ncd" ? 0.5 : 1);
        const CheckedProgram golden = Golden(name);
        EXPECT_EQ(Faults(CheckProgram(golden.text, golden.rules)), "") << name;
    }
    std::mt19937 random(20261212);
    for (int drawing = 0; drawing < 50; ++drawing) {
        const CheckedProgram program = RandomProgram(random);
        EXPECT_EQ(Faults(CheckProgram(program.text, program.rules)), "") << "drawing " << drawing;
    }
}

TEST_F(ProgramTest, TheCheckerCatchesTheFaultsItLooksFor) {
    GCodeRules rules;
    rules.cuttingZ = {-11};
    rules.onOutline = [](double x, double y) { return y == 0 && x >= 0 && x <= 10; };
    const struct {
        const char* program;
        const char* fault;
    } cases[] = {
        {"G1 X0 Y0 Z-11\r\nG0 X0 Y0 Z0\r\n", "no feed in force"},
        {"F1\r\nG1 X0 Y0 Z-10\r\nG0 X0 Y0 Z0\r\n", "is no pass depth"},
        {"F1\r\nG1 X0 Y1 Z-11\r\nG0 X0 Y0 Z0\r\n", "off every outline"},
        {"F1\r\nG1 X0 Y0 Z-11\r\nG2 X10 Y0 I4 J0\r\nG0 X0 Y0 Z0\r\n", "arc radii differ"},
        {"F1\r\nG1 X0 Y0 Z-11 T1\r\nG0 X0 Y0 Z0\r\n", "unexpected word T"},
        {"G0 X0 Y0 Z1,5\r\nG0 X0 Y0 Z0\r\n", "unreadable word"},
        {"F1\r\nG1 X0 Y0 Z-11\r\n", "does not end at X0 Y0 Z0"},
    };
    for (const auto& c : cases)
        EXPECT_NE(Faults(CheckProgram(c.program, rules)).find(c.fault), std::string::npos)
            << c.program;
}

// rs274 of LinuxCNC reads a program and prints its canonical moves; it stops with an error on
// what a controller would refuse. A program end is added: the footer has none.
class Rs274Peer : public ProgramTest {
protected:
    void SetUp() override {
        m_rs274 = QStandardPaths::findExecutable("rs274");
        if (m_rs274.isEmpty())
            GTEST_SKIP() << "rs274 is not on PATH";
        ProgramTest::SetUp();
        std::ofstream(Path("tool.tbl")) << "T1 P1 D1.5 ;\n";
    }
    std::string Path(const std::string& name) const {
        return m_directory.filePath(QString::fromStdString(name)).toStdString();
    }
    // Whether rs274 runs the program through to its end; its output in *output.
    bool Accepts(const std::string& program, std::string* output) {
        const std::string path = Path("program.ngc");
        std::ofstream(path, std::ios::binary) << program << "M2\r\n";
        QProcess process;
        // rs274 keeps its parameter file in its working folder and maps its tool table from
        // a file in the home folder, which each run truncates: runs side by side (ctest runs
        // the tests at once) crash one another unless each has folders of its own.
        process.setWorkingDirectory(m_directory.path());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", m_directory.path());
        process.setProcessEnvironment(environment);
        process.start(m_rs274, {"-t", QString::fromStdString(Path("tool.tbl")), "-g",
                                QString::fromStdString(path)});
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(30000));
        *output = process.readAllStandardOutput().toStdString() +
                  process.readAllStandardError().toStdString();
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 &&
               output->find("error") == std::string::npos &&
               output->find("Error") == std::string::npos;
    }

    QString m_rs274;
    QTemporaryDir m_directory;
};

TEST_F(Rs274Peer, AcceptsTheGoldensAndRandomPrograms) {
    std::string output;
    for (const char* name : {"square.ncd", "mixed.ncd"}) {
        EXPECT_TRUE(Accepts(ReadFile(SpindraData(name)), &output)) << name << "\n" << output;
        EXPECT_NE(output.find("STRAIGHT_FEED"), std::string::npos) << name;
    }
    EXPECT_NE(output.find("ARC_FEED"), std::string::npos);
    std::mt19937 random(20261212);
    for (int drawing = 0; drawing < 50; ++drawing)
        EXPECT_TRUE(Accepts(RandomProgram(random).text, &output)) << drawing << "\n" << output;
}

TEST_F(Rs274Peer, RefusesWhatAControllerRefuses) {
    std::string output;
    for (const char* program : {"F100\r\nG1 X0 Y0 Z-1\r\nG2 X10 Y0 I4 J0\r\n", // radii 4 and 6
                                "G1 X1 Y0 Z-1\r\n",                            // no feed
                                "F100\r\nG1 X1,5 Y0 Z-1\r\n"})                 // decimal comma
        EXPECT_FALSE(Accepts(program, &output)) << program;
}

} // namespace
