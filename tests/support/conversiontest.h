#pragma once

#include "convert/selectionstate.h"
#include "recordingreporter.h"
#include "testfiles.h"

#include <gtest/gtest.h>

namespace zelto::test {

// A conversion's files in a fresh folder; after each test, every file the
// conversion opened must be closed again.
class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override { openFilesBefore_ = OpenFileCount(); }
    void TearDown() override { EXPECT_EQ(OpenFileCount(), openFilesBefore_) << "a file was left open"; }

    TempFolder folder;
    SelectionState selection;
    RecordingReporter reporter;

private:
    int openFilesBefore_ = 0;
};

}  // namespace zelto::test
