#pragma once
// Dialogs for the window's benches: no one answers, as a bench opens its theme directly and
// nothing should ask; an error is printed, for a bench that meets one times the wrong thing.

#include "ui/UserDialogs.h"

#include <QColor>
#include <cstdio>

class SilentDialogs : public UserDialogs {
public:
    QString ChooseFile(QWidget*, const FileRequest&) override { return {}; }
    QString ChooseSaveFile(QWidget*, const FileRequest&) override { return {}; }
    QColor ChooseColour(QWidget*, const QColor&, const QString&) override { return {}; }
    void ShowError(QWidget*, const QString&, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void ShowMessage(QWidget*, const QString&, const QString&) override {}
    bool Ask(QWidget*, const QString&, const QString&) override { return true; }
    void RunModal(QDialog&) override {}
    bool OpenUrl(const QUrl&) override { return true; }
};
