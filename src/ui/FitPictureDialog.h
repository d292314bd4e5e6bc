#pragma once
// «Подогнать…» for a picture or animation: the source with the crop frame, how it is made to
// the element's size, the output format, and a live preview at 1:1 at the element's place on
// the first phone screen that shows the element, among the theme's other elements. OK writes the
// fitted file as a new file in the given folder.

#include "FittedFiles.h"
#include "fit/FitPreview.h"
#include "media/ElementCheck.h"

#include <QColor>
#include <QDialog>
#include <QImage>
#include <memory>

class CropView;
class QCheckBox;
class ScreenCompositor;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class UserDialogs;

class FitPictureDialog : public QDialog {
    Q_OBJECT
public:
    /// Reads the source; throws FitError or StreamError when it cannot be fitted. theme: the
    /// files of the other elements, drawn around the fitted one in the preview.
    FitPictureDialog(UserDialogs& dialogs, int slot, const FitSource& source,
                     const ThemeFiles& theme, const QString& outputFolder,
                     QWidget* parent = nullptr);
    ~FitPictureDialog() override;

    /// The file OK wrote; empty before.
    QString OutputPath() const { return output_; }
    /// The settings the preview and OK use.
    PictureFitSettings Settings() const;
    /// The phone's screen with the fitted picture at the element's place, as last drawn.
    const QImage& Screen() const { return screen_; }
    /// The phone screen the preview draws (PhoneScreenId); -1 when no screen shows the element.
    int PhoneScreen() const { return phoneScreen_; }

    void accept() override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void CreateControls();
    void ShowTexts();
    void ModeChanged();
    void SizeChanged();
    void FormatChanged();
    void ZoomChanged();
    void ChooseBackground();
    /// Renders the fit from the reduced copy and lays it on the screen.
    void ShowPreview();

    UserDialogs& dialogs_;
    int slot_;
    FitSource source_;
    QString outputFolder_;
    QString output_;
    FitPreview preview_;
    QImage screen_;
    std::unique_ptr<ScreenCompositor> screens_;
    int phoneScreen_ = -1;
    QColor background_ = Qt::white;

    QScrollArea* scroll_ = nullptr;
    CropView* crop_ = nullptr;
    QLabel* zoomLabel_ = nullptr;
    QComboBox* zoom_ = nullptr;
    QLabel* modeLabel_ = nullptr;
    QComboBox* mode_ = nullptr;
    QPushButton* backgroundButton_ = nullptr;
    QCheckBox* clear_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QLabel* formatLabel_ = nullptr;
    QComboBox* format_ = nullptr;
    QLabel* qualityLabel_ = nullptr;
    QSpinBox* quality_ = nullptr;
    QLabel* previewTitle_ = nullptr;
    QLabel* previewView_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* problem_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
