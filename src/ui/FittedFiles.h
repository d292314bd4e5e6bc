#pragma once
// Where a fitted file goes and what the window says when a fit is refused.

#include "fit/FitError.h"
#include "fit/FitFormat.h"

#include <QString>

/// The extension a fitted file of the format gets, without its ".": "jpg", "png", "gif", "mp3",
/// "aac".
QString FittedExtension(FitFormat format);

/// A name in folder for a new fitted file of the slot: the element's resource name and the
/// format's extension, with "-2", "-3"... before the extension when a file of that name is
/// there already, so a fitted file that is still chosen is never written over. Creates folder.
/// Throws StreamError when the folder cannot be made.
QString NewFittedPath(const QString& folder, int slot, FitFormat format);

/// The file a fit reads and the file the user knows it as: the fit reads the staged copy, the
/// theme's own, but a message names the file the user chose.
struct FitSource {
    QString path;
    QString name;
};

/// The refusal in the interface's language, the values put in their places; a value naming
/// source.path names source.name instead.
QString FitErrorText(const FitError& error, const FitSource& source = {});
