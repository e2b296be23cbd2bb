// A tiny library that the by-name loading tests look up and call.
extern "C" int RtlProbeAnswer() {
    return 42;
}
