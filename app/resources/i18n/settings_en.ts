<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="settings.advanced.discovery">
        <source>Discovery</source>
        <translation>Discovery</translation>
    </message>
    <message id="settings.advanced.discovery.hint">
        <source>Let nearby computers find this one.</source>
        <translation>Let nearby computers find this one.</translation>
    </message>
    <message id="settings.advanced.title">
        <source>Advanced</source>
        <translation>Advanced</translation>
    </message>
    <message id="settings.clipboard.concealed">
        <source>Share concealed items</source>
        <translation>Share concealed items</translation>
    </message>
    <message id="settings.clipboard.concealed.hint">
        <source>Also share items marked as passwords.</source>
        <translation>Also share items marked as passwords.</translation>
    </message>
    <message id="settings.clipboard.share">
        <source>Share clipboard</source>
        <translation>Share clipboard</translation>
    </message>
    <message id="settings.clipboard.share.hint">
        <source>Copy on one computer, paste on another.</source>
        <translation>Copy on one computer, paste on another.</translation>
    </message>
    <message id="settings.clipboard.title">
        <source>Clipboard</source>
        <translation>Clipboard</translation>
    </message>
    <message id="settings.crashReporting.hint">
        <source>Send anonymous crash reports to help fix problems.</source>
        <translation>Send anonymous crash reports to help fix problems.</translation>
    </message>
    <message id="settings.crashReporting.restart">
        <source>Applies in full from the next start of Trevalo.</source>
        <translation>Applies in full from the next start of Trevalo.</translation>
    </message>
    <message id="settings.crashReporting.title">
        <source>Crash reports</source>
        <translation>Crash reports</translation>
    </message>
    <message id="settings.experimental.cornerTilt">
        <source>Corner tilt</source>
        <translation>Corner tilt</translation>
    </message>
    <message id="settings.experimental.cornerTilt.hint">
        <source>Tilt the glimmet at screen corners.</source>
        <translation>Tilt the glimmet at screen corners.</translation>
    </message>
    <message id="settings.experimental.physicalGlimmetSize">
        <source>Physical glimmet size</source>
        <translation>Physical glimmet size</translation>
    </message>
    <message id="settings.experimental.physicalGlimmetSize.hint">
        <source>Keep glimmets the same physical size on every screen.</source>
        <translation>Keep glimmets the same physical size on every screen.</translation>
    </message>
    <message id="settings.experimental.title">
        <source>Experimental</source>
        <translation>Experimental</translation>
    </message>
    <message id="settings.keyboard.change">
        <source>Change…</source>
        <translation>Change…</translation>
    </message>
    <message id="settings.keyboard.custom">
        <source>Custom</source>
        <translation>Custom</translation>
    </message>
    <message id="settings.keyboard.detected">
        <source>Detected: %1</source>
        <translation>Detected: %1</translation>
    </message>
    <message id="settings.keyboard.layoutToggle">
        <source>Layout toggle</source>
        <translation>Layout toggle</translation>
    </message>
    <message id="settings.keyboard.notDetected">
        <source>None detected</source>
        <translation>None detected</translation>
    </message>
    <message id="settings.keyboard.recording">
        <source>Press the keys…</source>
        <translation>Press the keys…</translation>
    </message>
    <message id="settings.keyboard.title">
        <source>Keyboard</source>
        <translation>Keyboard</translation>
    </message>
    <message id="settings.keyboard.useDetected">
        <source>Use Detected</source>
        <translation>Use Detected</translation>
    </message>
    <message id="settings.listen.apply">
        <source>Apply</source>
        <translation>Apply</translation>
    </message>
    <message id="settings.listen.current">
        <source>Listening on %1</source>
        <translation>Listening on %1</translation>
    </message>
    <message id="settings.listen.hint">
        <source>Where this computer listens for the group.</source>
        <translation>Where this computer listens for the group.</translation>
    </message>
    <message id="settings.listen.invalid">
        <source>That listen address isn’t valid.</source>
        <translation>That listen address isn’t valid.</translation>
    </message>
    <message id="settings.listen.placeholder">
        <source>host:port</source>
        <translation>host:port</translation>
    </message>
    <message id="settings.listen.title">
        <source>Listen address</source>
        <translation>Listen address</translation>
    </message>
    <message id="settings.moving.cornerDrift">
        <source>Corner drift</source>
        <translation>Corner drift</translation>
    </message>
    <message id="settings.moving.cornerDrift.hint">
        <source>Let the pointer slip past screen corners.</source>
        <translation>Let the pointer slip past screen corners.</translation>
    </message>
    <message id="settings.moving.speed">
        <source>Crossing speed</source>
        <translation>Crossing speed</translation>
    </message>
    <message id="settings.moving.speed.fast">
        <source>Fast</source>
        <translation>Fast</translation>
    </message>
    <message id="settings.moving.speed.hint">
        <source>How fast the glimmet plays at a crossing.</source>
        <translation>How fast the glimmet plays at a crossing.</translation>
    </message>
    <message id="settings.moving.speed.slow">
        <source>Slow</source>
        <translation>Slow</translation>
    </message>
    <message id="settings.moving.systemTransitions">
        <source>System transitions</source>
        <translation>System transitions</translation>
    </message>
    <message id="settings.moving.systemTransitions.hint">
        <source>Use the desktop’s own transitions.</source>
        <translation>Use the desktop’s own transitions.</translation>
    </message>
    <message id="settings.moving.title">
        <source>Moving between computers</source>
        <translation>Moving between computers</translation>
    </message>
    <message id="settings.scope.group">
        <source>Whole group</source>
        <translation>Whole group</translation>
    </message>
    <message id="settings.scope.thisMac">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="settings.uninstall.button">
        <source>Uninstall…</source>
        <translation>Uninstall…</translation>
    </message>
    <message id="settings.uninstall.confirm.button">
        <source>Uninstall</source>
        <translation>Uninstall</translation>
    </message>
    <message id="settings.uninstall.confirm.message">
        <source>The background service is removed from this computer.</source>
        <translation>The background service is removed from this computer.</translation>
    </message>
    <message id="settings.uninstall.confirm.title">
        <source>Uninstall Trevalo’s background service?</source>
        <translation>Uninstall Trevalo’s background service?</translation>
    </message>
    <message id="settings.uninstall.error.unregister">
        <source>The service couldn’t be unregistered: %1</source>
        <translation>The service couldn’t be unregistered: %1</translation>
    </message>
    <message id="settings.uninstall.hint">
        <source>Removes the background service from this computer.</source>
        <translation>Removes the background service from this computer.</translation>
    </message>
    <message id="settings.uninstall.title">
        <source>Uninstall</source>
        <translation>Uninstall</translation>
    </message>
</context>
</TS>
