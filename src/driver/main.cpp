#include "driver/driver.h"

int main(int argc, char** argv) {
  StdioSink sink;
  return KilnMain(argc, argv, sink, RunEnd::ExitProcess);
}
