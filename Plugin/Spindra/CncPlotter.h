#pragma once
// The G-code writer of the milling export: it knows where the tool is, how deep it cuts, the
// feeds and how it approaches and leaves a cut, and writes every line of the program.
// Positions are paper millimetres of the drawing; every X, Y, I and J is written relative to
// the reference point in model lengths of the current sheet. Heights and depths are machine
// millimetres as typed. Numbers are written without any locale, lines end with CR LF.

#include "BrivelTypes.h"

#include <ostream>
#include <string>

namespace spindra {

// The ten-decimal fixed form of every number of the program, independent of any locale.
std::string FormatFixed(double value);

class CCNCPlotter {
public:
    virtual ~CCNCPlotter() = default;

    void SetPocket(int on) { m_pocket = on; }
    void SetZFeed(int on, double feed) {
        m_separateZFeed = on;
        m_zFeed = feed;
    }
    void SetApproach(int mode, double clearanceHeight) {
        m_approachMode = mode;
        m_clearanceHeight = clearanceHeight;
    }
    void SetCutLengthLimit(int on, double limit) {
        m_limitOn = on;
        m_limit = limit;
    }
    void SetPreviousDepth(double depth) { m_previousDepth = depth; }

    void WriteHeader(std::ostream& out, CFloatPoint reference, double startHeight,
                     double travelHeight, double feed, double spindleSpeed, double diameter,
                     int addG61);
    void WriteFooter(std::ostream& out);

    // Brings the tool to the start of a cut at depth below the surface.
    void MoveTo(std::ostream& out, CFloatPoint point, double depth);
    void LineTo(std::ostream& out, CFloatPoint point, int checkLength);
    // A whole circle clockwise about the centre, ending where it starts.
    void FullCircle(std::ostream& out, CFloatPoint centre);
    void ArcTo(std::ostream& out, CFloatPoint centre, CFloatPoint end, int counterClockwise);

    int GetLineCount() const { return m_lineCount; }
    CFloatPoint GetCurrentPoint() const { return m_currentPoint; }
    double GetCurrentDepth() const { return m_currentDepth; }

private:
    void Plunge(std::ostream& out, double depth);
    void EndCutLine(std::ostream& out);
    void CheckCutLength(std::ostream& out);
    void TravelTo(std::ostream& out, CFloatPoint point, double depth);

    double TravelZ() const { return m_travelHeight - m_startHeight; }
    double CuttingZ(double depth) const { return -(m_startHeight + depth); }
    bool LimitReached() const { return m_limitOn && m_limit < m_cutLength; }
    // " X<x> Y<y>" of a point relative to the reference point, in model lengths.
    std::string Coordinates(CFloatPoint point) const;
    // " I<i> J<j>" of a vector, in model lengths.
    std::string Offsets(CFloatPoint vector) const;
    // "<word> X.. Y.. Z<z>" without its line break.
    std::string MoveText(const char* word, CFloatPoint point, double z) const;
    void WriteLine(std::ostream& out, const std::string& text);
    void EndLine(std::ostream& out);

    double m_currentDepth = 0;
    double m_startHeight = 0;
    double m_travelHeight = 0;
    double m_previousDepth = 0;
    CFloatPoint m_origin;
    CFloatPoint m_currentPoint;
    int m_lineCount = 0;
    double m_feed = 0;
    double m_zFeed = 20;
    double m_spindleSpeed = 0;
    int m_pocket = 0;
    double m_diameter = 0;
    int m_separateZFeed = 0;
    int m_approachMode = 0;
    double m_clearanceHeight = 1;
    int m_limitOn = 0;
    double m_limit = 100;
    double m_cutLength = 0;
    // The tool has been plunged since the header: it is in the material at the current depth.
    bool m_plunged = false;
};

} // namespace spindra
