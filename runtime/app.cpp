// The window-and-control runtime on Qt.
