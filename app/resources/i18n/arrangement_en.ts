<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="arrangement.badge.disconnected">
        <source>Disconnected</source>
        <translation>Disconnected</translation>
    </message>
    <message id="arrangement.badge.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="arrangement.badge.offline">
        <source>Offline</source>
        <translation>Offline</translation>
    </message>
    <message id="arrangement.edge.above">
        <source>above</source>
        <translation>above</translation>
    </message>
    <message id="arrangement.edge.below">
        <source>below</source>
        <translation>below</translation>
    </message>
    <message id="arrangement.edge.left">
        <source>left</source>
        <translation>left</translation>
    </message>
    <message id="arrangement.edge.right">
        <source>right</source>
        <translation>right</translation>
    </message>
    <message id="arrangement.empty">
        <source>No screens to arrange yet.</source>
        <translation>No screens to arrange yet.</translation>
    </message>
    <message id="arrangement.failure">
        <source>Couldn’t move the screen: %1</source>
        <translation>Couldn’t move the screen: %1</translation>
    </message>
    <message id="arrangement.forget.confirm">
        <source>Forget</source>
        <translation>Forget</translation>
    </message>
    <message id="arrangement.forget.message">
        <source>The screen is removed from the arrangement until it connects again.</source>
        <translation>The screen is removed from the arrangement until it connects again.</translation>
    </message>
    <message id="arrangement.forget.title">
        <source>Forget “%1”?</source>
        <translation>Forget “%1”?</translation>
    </message>
    <message id="arrangement.forgetFailure">
        <source>Couldn’t forget the screen: %1</source>
        <translation>Couldn’t forget the screen: %1</translation>
    </message>
    <message id="arrangement.inspector.crossesTo">
        <source>Crosses to %1</source>
        <translation>Crosses to %1</translation>
    </message>
    <message id="arrangement.inspector.crossing">
        <source>%1 on %2 (%3)</source>
        <translation>%1 on %2 (%3)</translation>
    </message>
    <message id="arrangement.inspector.crossingSeparator">
        <source>; </source>
        <translation>; </translation>
    </message>
    <message id="arrangement.inspector.disconnected">
        <source>This screen is disconnected and takes no part in crossings.</source>
        <translation>This screen is disconnected and takes no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.displays">
        <source>Displays: %1</source>
        <translation>Displays: %1</translation>
    </message>
    <message id="arrangement.inspector.forget">
        <source>Forget Screen</source>
        <translation>Forget Screen</translation>
    </message>
    <message id="arrangement.inspector.hint">
        <source>Select a screen to see its details.</source>
        <translation>Select a screen to see its details.</translation>
    </message>
    <message id="arrangement.inspector.inputUnavailable">
        <source>This computer has no input access, so its screens take no part in crossings.</source>
        <translation>This computer has no input access, so its screens take no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.noCrossings">
        <source>No crossings: every edge is a wall.</source>
        <translation>No crossings: every edge is a wall.</translation>
    </message>
    <message id="arrangement.inspector.offline">
        <source>This computer is offline, so its screens take no part in crossings.</source>
        <translation>This computer is offline, so its screens take no part in crossings.</translation>
    </message>
    <message id="arrangement.inspector.offlineScreensMoveTogether">
        <source>The screens of an offline computer move together.</source>
        <translation>The screens of an offline computer move together.</translation>
    </message>
    <message id="arrangement.inspector.resetSize">
        <source>Reset Size</source>
        <translation>Reset Size</translation>
    </message>
    <message id="arrangement.reset">
        <source>Reset View</source>
        <translation>Reset View</translation>
    </message>
    <message id="arrangement.resizeFailure">
        <source>Couldn’t resize the screen: %1</source>
        <translation>Couldn’t resize the screen: %1</translation>
    </message>
    <message id="arrangement.resetSizeFailure">
        <source>Couldn’t reset the size: %1</source>
        <translation>Couldn’t reset the size: %1</translation>
    </message>
    <message id="arrangement.screen.numbered">
        <source>Display %L1</source>
        <translation>Display %L1</translation>
    </message>
    <message id="arrangement.screen.resolution">
        <source>%1 × %2</source>
        <translation>%1 × %2</translation>
    </message>
    <message id="arrangement.zoom.percent">
        <source>%L1%</source>
        <translation>%L1%</translation>
    </message>
    <message id="arrangement.zoom.in">
        <source>Zoom In</source>
        <translation>Zoom In</translation>
    </message>
    <message id="arrangement.zoom.out">
        <source>Zoom Out</source>
        <translation>Zoom Out</translation>
    </message>
    <message id="error.ipc.arrangement_unavailable">
        <source>The arrangement isn’t available right now.</source>
        <translation>The arrangement isn’t available right now.</translation>
    </message>
    <message id="error.ipc.no_such_screen">
        <source>That screen is no longer in the arrangement.</source>
        <translation>That screen is no longer in the arrangement.</translation>
    </message>
    <message id="error.ipc.overlapping_screens">
        <source>Screens can’t overlap.</source>
        <translation>Screens can’t overlap.</translation>
    </message>
    <message id="error.ipc.screen_connected">
        <source>Only a disconnected screen can be forgotten.</source>
        <translation>Only a disconnected screen can be forgotten.</translation>
    </message>
    <message id="error.ipc.size_not_manual">
        <source>This screen’s size wasn’t set by hand.</source>
        <translation>This screen’s size wasn’t set by hand.</translation>
    </message>
</context>
</TS>
