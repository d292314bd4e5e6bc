#include "QuietDecoders.h"

#include <QtGlobal>
#include <atomic>
#include <mutex>

namespace {

thread_local int quietDepth = 0;
std::atomic<QtMessageHandler> previousHandler{nullptr};

void DropWhileQuiet(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (quietDepth > 0)
        return;
    if (const QtMessageHandler previous = previousHandler.load())
        previous(type, context, message);
}

} // namespace

QuietDecoders::QuietDecoders() {
    // Swapping handlers in and out per thread would race: one thread could put back a handler
    // another had just taken out.
    static std::once_flag installed;
    std::call_once(installed, [] { previousHandler = qInstallMessageHandler(DropWhileQuiet); });
    ++quietDepth;
}

QuietDecoders::~QuietDecoders() {
    --quietDepth;
}
