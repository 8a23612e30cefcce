pragma Singleton

import QtQml

import appclient

// The fill of a row or a flat button of the interface: the current (selected) one keeps its fill
// whatever the pointer does, a hovered or pressed one takes the hover fill, and the rest their
// resting fill, transparent unless the caller names another (rows that fade between the two rest
// on the hover colour at alpha 0, so the fade changes only the opacity).
QtObject {
    function color(isActive, isHovered, isDown, resting) {
        if (isActive)
            return Theme.activeBackgroundColor;
        if (isDown || isHovered)
            return Theme.hoverBackgroundColor;
        return resting === undefined ? "transparent" : resting;
    }
}
