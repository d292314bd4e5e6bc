#pragma once
// «Подогнать…» for a melody: any sound the decoder reads made MP3 or AAC, cut to the marks set
// on its waveform, faded in and out and made as loud as a ringtone if asked; the result can be
// heard before OK writes it as a new file in the given folder.

#include "FittedFiles.h"
#include "fit/SoundFit.h"

#include <QDialog>
#include <QTemporaryDir>

class MelodyPlayer;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class UserDialogs;
class WaveformView;

/// The switch-on and switch-off melodies are cut to this at first: the phone plays no more.
inline constexpr double SwitchMelodySeconds = 5;

class FitSoundDialog : public QDialog {
    Q_OBJECT
public:
    /// Decodes the source for its waveform; throws FitError or StreamError when it cannot be
    /// converted (a MIDI melody included).
    FitSoundDialog(UserDialogs& dialogs, int slot, const FitSource& source,
                   const QString& outputFolder, QWidget* parent = nullptr);
    ~FitSoundDialog() override;

    /// Plays what «Прослушать» makes through this player from now on, and owns it. Without one,
    /// Qt Multimedia's is made at the first play.
    void SetPlayer(MelodyPlayer* player);
    QString OutputPath() const { return output_; }
    SoundFitSettings Settings() const;
    /// The file «Прослушать» made last; empty before.
    QString ListenedPath() const { return listened_; }

    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void ShowTexts();
    void MarksChanged(double start, double end);
    void Listen();
    /// Writes the fit to path; false when it was refused, which the error box has said.
    bool Write(const QString& path);

    UserDialogs& dialogs_;
    int slot_;
    FitSource source_;
    QString outputFolder_;
    QString output_;
    QString listened_;
    QTemporaryDir listening_;
    MelodyPlayer* player_ = nullptr;
    bool playing_ = false;

    WaveformView* waveform_ = nullptr;
    QLabel* startLabel_ = nullptr;
    QDoubleSpinBox* start_ = nullptr;
    QLabel* endLabel_ = nullptr;
    QDoubleSpinBox* end_ = nullptr;
    QLabel* fadeInLabel_ = nullptr;
    QDoubleSpinBox* fadeIn_ = nullptr;
    QLabel* fadeOutLabel_ = nullptr;
    QDoubleSpinBox* fadeOut_ = nullptr;
    QCheckBox* normalise_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    QComboBox* format_ = nullptr;
    QLabel* length_ = nullptr;
    QPushButton* listen_ = nullptr;
    QLabel* playerStatus_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
