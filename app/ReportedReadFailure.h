#pragma once
// A drawing file whose read stopped after the user had been told why, or after the user
// declined to read it: whoever opened the file adds no message of its own. It is an archive
// exception of the cause the read stopped with, so that callers that only know archives
// handle it as any other.

#include "platform/Archive.h"

class ReportedReadFailure : public plat::ArchiveException {
public:
    explicit ReportedReadFailure(const plat::ArchiveException& cause)
        : plat::ArchiveException(cause) {}
};
