#pragma once
// The picture the image preview shows: the stored thumbnail decoded (the picture's file only
// when there is none or it does not decode), turned by its stored rotation and fitted to the
// preview area.
#include "library/ImagePreview.h"

#include <wx/image.h>

/// Where the preview picture came from.
enum class PreviewPictureSource { None, Thumbnail, File };

/// Builds the preview picture for an area; an invalid image when neither the thumbnail nor the
/// file gives one. source (when given) tells which was used.
wxImage MakePreviewPicture(const StoredPreview& stored, PixelSize area,
                           PreviewPictureSource* source = nullptr);
