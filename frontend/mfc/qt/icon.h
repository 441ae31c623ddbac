// Icons: the images of an icon resource, loaded from .ico data.
#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

#include <memory>
#include <vector>

namespace mfc {

// A loaded icon: the 32-bit images of an icon resource, one per size. Kept as
// images, not pixmaps, so that an icon may outlive the Qt application.
class Icon {
public:
    explicit Icon(std::vector<QImage> images) : images_(std::move(images)) {}

    const std::vector<QImage>& images() const { return images_; }
    // The image of that size, else the next larger one scaled down.
    QImage image(int size) const;
    QIcon toQIcon() const;

private:
    std::vector<QImage> images_;
};

// One entry of an icon file's directory.
struct IconDirectoryEntry {
    int width;
    int height;
    int bitCount;
    bool png;
};

// The directory of a .ico file; empty if the data is not one.
std::vector<IconDirectoryEntry> readIconDirectory(const QByteArray& data);

// The 32-bit images of a .ico file (bitmap or PNG entries); null if the data
// is not an icon file or holds no 32-bit image.
std::unique_ptr<Icon> loadIconFile(const QByteArray& data);

} // namespace mfc
