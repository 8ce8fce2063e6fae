#include <gtest/gtest.h>

#include "support/console.h"
#include "support/report.h"
#include "support/kiln.h"

TEST(Console, FatalPrintsPrefixAndThrows) {
  CaptureSink sink;
  Kiln run(sink);
  EXPECT_THROW(LogFatal(run, "bad %d", 3), FatalError);
  EXPECT_EQ(sink.out, "ERROR: bad 3");
}
