#pragma once
// The decoders warn on the console about damage that a check reports anyway; while one of these
// lives, Qt's messages from its thread are dropped. Checks run on the window's thread and on
// worker threads at once, so the handler is installed once and each thread keeps its own count.

class QuietDecoders {
public:
    QuietDecoders();
    ~QuietDecoders();
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;
};
