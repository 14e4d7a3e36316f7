// Holds the test programs' precompiled framework headers (tests/support/CMakeLists.txt).
int main() { return 0; }
