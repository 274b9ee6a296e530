// SPDX-License-Identifier: GPL-3.0-or-later
// Every Qt Widgets header includes this one first. The logic libraries find this file ahead of
// Qt's own, so a widget header reaching one of them, directly or through another header, stops
// the build here rather than pulling widgets into code that must run without them.
#error "A logic library includes a Qt Widgets header; widgets belong in a view or widgets library"
