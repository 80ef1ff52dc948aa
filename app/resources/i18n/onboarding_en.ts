<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="onboarding.accessibility.afterService">
        <source>Available once the background service runs.</source>
        <translation>Available once the background service runs.</translation>
    </message>
    <message id="onboarding.accessibility.checking">
        <source>Checking…</source>
        <translation>Checking…</translation>
    </message>
    <message id="onboarding.accessibility.done">
        <source>Granted</source>
        <translation>Granted</translation>
    </message>
    <message id="onboarding.accessibility.helpFailed">
        <source>The help page could not be opened.</source>
        <translation>The help page could not be opened.</translation>
    </message>
    <message id="onboarding.accessibility.hint">
        <source>The background service needs access to the keyboard and pointer.</source>
        <translation>The background service needs access to the keyboard and pointer.</translation>
    </message>
    <message id="onboarding.accessibility.open">
        <source>Open Help</source>
        <translation>Open Help</translation>
    </message>
    <message id="onboarding.accessibility.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="onboarding.accessibility.title">
        <source>Input access</source>
        <translation>Input access</translation>
    </message>
    <message id="onboarding.continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="onboarding.crashData.done">
        <source>Chosen</source>
        <translation>Chosen</translation>
    </message>
    <message id="onboarding.crashData.hint">
        <source>Choose whether crash reports are sent.</source>
        <translation>Choose whether crash reports are sent.</translation>
    </message>
    <message id="onboarding.crashData.title">
        <source>Crash reports</source>
        <translation>Crash reports</translation>
    </message>
    <message id="onboarding.error.crashData">
        <source>The crash-report choice couldn’t be saved: %1</source>
        <translation>The crash-report choice couldn’t be saved: %1</translation>
    </message>
    <message id="onboarding.error.install">
        <source>The background service couldn’t be installed: %1</source>
        <translation>The background service couldn’t be installed: %1</translation>
    </message>
    <message id="onboarding.error.move">
        <source>Trevalo couldn’t be moved: %1</source>
        <translation>Trevalo couldn’t be moved: %1</translation>
    </message>
    <message id="onboarding.error.moveOccupied">
        <source>Another copy is already there: %1</source>
        <translation>Another copy is already there: %1</translation>
    </message>
    <message id="onboarding.move.button">
        <source>Move</source>
        <translation>Move</translation>
    </message>
    <message id="onboarding.move.hint">
        <source>Trevalo runs from %1. Move it into your Applications folder first.</source>
        <translation>Trevalo runs from %1. Move it into your Applications folder first.</translation>
    </message>
    <message id="onboarding.move.title">
        <source>Move Trevalo to your Applications folder</source>
        <translation>Move Trevalo to your Applications folder</translation>
    </message>
    <message id="onboarding.quit">
        <source>Quit</source>
        <translation>Quit</translation>
    </message>
    <message id="onboarding.service.allowInLoginItems">
        <source>Allow the background service to start at login.</source>
        <translation>Allow the background service to start at login.</translation>
    </message>
    <message id="onboarding.service.done">
        <source>Running</source>
        <translation>Running</translation>
    </message>
    <message id="onboarding.service.hint">
        <source>Shares the keyboard and pointer in the background.</source>
        <translation>Shares the keyboard and pointer in the background.</translation>
    </message>
    <message id="onboarding.service.install">
        <source>Install</source>
        <translation>Install</translation>
    </message>
    <message id="onboarding.service.openLoginItems">
        <source>Open Login Items</source>
        <translation>Open Login Items</translation>
    </message>
    <message id="onboarding.service.starting">
        <source>Starting…</source>
        <translation>Starting…</translation>
    </message>
    <message id="onboarding.service.title">
        <source>Background service</source>
        <translation>Background service</translation>
    </message>
    <message id="onboarding.subtitle">
        <source>A few steps before this computer can share its keyboard and pointer.</source>
        <translation>A few steps before this computer can share its keyboard and pointer.</translation>
    </message>
    <message id="onboarding.title">
        <source>Welcome to Trevalo</source>
        <translation>Welcome to Trevalo</translation>
    </message>
</context>
</TS>
