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

/// The refusal in the interface's language, the values put in their places.
QString FitErrorText(const FitError& error);
