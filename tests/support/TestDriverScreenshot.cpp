// The driver's screenshot fails the running test when the picture cannot be written, so it comes
// with the tests' GoogleTest (ob_test_support), not with the driver the benchmarks link.
#include <gtest/gtest.h>

#include "platform/backend/headless/HeadlessScreenshot.h"
#include "support/TestDriver.h"

namespace ob::test {

bool TestDriver::Screenshot(const std::filesystem::path& png) {
    std::string error;
    if (HeadlessScreenshot::Save(png, &error)) return true;
    ADD_FAILURE() << "screenshot failed: " << error;
    return false;
}

}  // namespace ob::test
