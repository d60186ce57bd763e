// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>
#include <xcb/xcb.h>

#include "platform/x11desktopservices.h"
#include "tests/support/qtwait.h"
#include "tests/support/x11desktop.h"
#include "testsupport/tempfolder.h"
#include "windows/advancedform.h"

namespace zimo::test {

// Framework windows on the real display, with a profile folder of their own and a second
// X connection that looks at them the way other programs do.
class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        ZIMO_REQUIRE_DISPLAY();
        services = X11DesktopServices::Create();
        ASSERT_TRUE(services) << "not on the xcb platform";
        ASSERT_TRUE(desktop.connected());
    }

    FormSetup Setup(const std::string& mapping = "") {
        return FormSetup{folder.path(), mapping, services.get()};
    }

    xcb_connection_t* c() { return desktop.windows().connection(); }

    std::vector<xcb_atom_t> Atoms(QWidget& window, const char* property) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        const auto cookie =
            xcb_get_property(c(), 0, id, desktop.windows().Atom(property), XCB_ATOM_ATOM, 0, 64);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c(), cookie, nullptr);
        std::vector<xcb_atom_t> atoms;
        if (reply != nullptr && reply->format == 32) {
            const auto* data = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
            atoms.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return atoms;
    }

    // Whether the window manager lists the atom in the window's property.
    bool Has(QWidget& window, const char* property, const char* atom) {
        const auto atoms = Atoms(window, property);
        const xcb_atom_t wanted = desktop.windows().Atom(atom);
        return std::find(atoms.begin(), atoms.end(), wanted) != atoms.end();
    }

    // Where the X server has the window, in root coordinates.
    QRect ServerGeometry(QWidget& window) {
        const auto id = static_cast<xcb_window_t>(window.winId());
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(c(), xcb_get_geometry(c(), id), nullptr);
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            c(), xcb_translate_coordinates(c(), id, desktop.windows().root(), 0, 0), nullptr);
        QRect r;
        if (g != nullptr && t != nullptr) {
            r = QRect(t->dst_x, t->dst_y, g->width, g->height);
        }
        std::free(g);
        std::free(t);
        return r;
    }

    bool Placed(QWidget& window, QRect expected) {
        return WaitFor([&] { return ServerGeometry(window) == expected; });
    }

    bool Shown(QWidget& window) {
        return WaitFor([&] { return window.isVisible() && ServerGeometry(window).isValid(); });
    }

    // Shown, and settled where the window thinks it is: the window manager may map a new
    // window at one place and size and move it a moment later.
    bool Settled(QWidget& window) {
        return Shown(window) &&
               WaitFor([&] { return ServerGeometry(window) == window.geometry(); });
    }

    // Shows the window and waits until it stands at the rectangle it was designed with:
    // the window manager places a new window a moment after it is mapped.
    bool ShowAtDesign(QWidget& window) {
        const QRect designed = window.geometry();
        window.show();
        return Shown(window) && Placed(window, designed);
    }

    // The pixmap the wallpaper tool set (_XROOTPMAP_ID); XCB_NONE without one.
    xcb_pixmap_t WallpaperPixmap() {
        xcb_atom_t property = desktop.windows().Atom("_XROOTPMAP_ID");
        auto* reply = xcb_get_property_reply(
            c(),
            xcb_get_property(c(), 0, desktop.windows().root(), property, XCB_ATOM_PIXMAP, 0, 1),
            nullptr);
        const xcb_pixmap_t pixmap = reply && xcb_get_property_value_length(reply) == 4
                                        ? *static_cast<xcb_pixmap_t*>(xcb_get_property_value(reply))
                                        : XCB_NONE;
        std::free(reply);
        return pixmap;
    }

    // The pixels of a window or pixmap of this 24-bit screen, read the way any X client
    // can; a null image when that fails.
    QImage Pixels(xcb_drawable_t drawable, QRect at) {
        auto* image = xcb_get_image_reply(
            c(),
            xcb_get_image(c(), XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<int16_t>(at.x()),
                          static_cast<int16_t>(at.y()), static_cast<uint16_t>(at.width()),
                          static_cast<uint16_t>(at.height()), ~0u),
            nullptr);
        QImage pixels;
        if (image != nullptr && xcb_get_image_data_length(image) == at.width() * at.height() * 4) {
            pixels = QImage(xcb_get_image_data(image), at.width(), at.height(), at.width() * 4,
                            QImage::Format_RGB32)
                         .copy();
        }
        std::free(image);
        return pixels;
    }

    TempFolder folder;
    TestDesktop desktop;
    std::unique_ptr<X11DesktopServices> services;
};

} // namespace zimo::test
