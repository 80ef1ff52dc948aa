<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>Trevalo</name>
    <message id="app.name">
        <source>Trevalo</source>
        <translation>Trevalo</translation>
    </message>
    <message id="app.cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="banner.unreachable">
        <source>The background service can’t be reached. Trevalo keeps trying to reconnect.</source>
        <translation>The background service can’t be reached. Trevalo keeps trying to reconnect.</translation>
    </message>
    <message id="error.command.notConnected">
        <source>Trevalo isn’t connected to the background service.</source>
        <translation>Trevalo isn’t connected to the background service.</translation>
    </message>
    <message id="error.command.unexpected">
        <source>Something unexpected went wrong. Please try again.</source>
        <translation>Something unexpected went wrong. Please try again.</translation>
    </message>
    <message id="error.ipc.already_in_group">
        <source>This computer is already in a group.</source>
        <translation>This computer is already in a group.</translation>
    </message>
    <message id="error.ipc.approval_denied">
        <source>Administrator approval was denied.</source>
        <translation>Administrator approval was denied.</translation>
    </message>
    <message id="error.ipc.approval_unavailable">
        <source>Administrator approval isn’t available.</source>
        <translation>Administrator approval isn’t available.</translation>
    </message>
    <message id="error.ipc.bad_request">
        <source>The background service didn’t understand the request.</source>
        <translation>The background service didn’t understand the request.</translation>
    </message>
    <message id="error.ipc.busy">
        <source>The background service is busy. Please try again.</source>
        <translation>The background service is busy. Please try again.</translation>
    </message>
    <message id="error.ipc.config_unavailable">
        <source>The background service hasn’t reported its configuration yet.</source>
        <translation>The background service hasn’t reported its configuration yet.</translation>
    </message>
    <message id="error.ipc.expired">
        <source>The request has expired.</source>
        <translation>The request has expired.</translation>
    </message>
    <message id="error.ipc.internal">
        <source>The background service hit an internal error.</source>
        <translation>The background service hit an internal error.</translation>
    </message>
    <message id="error.ipc.invalid_address">
        <source>That address isn’t valid.</source>
        <translation>That address isn’t valid.</translation>
    </message>
    <message id="error.ipc.invalid_listen_address">
        <source>That listen address isn’t valid.</source>
        <translation>That listen address isn’t valid.</translation>
    </message>
    <message id="error.ipc.join_pending">
        <source>This computer is already waiting to join a group.</source>
        <translation>This computer is already waiting to join a group.</translation>
    </message>
    <message id="error.ipc.no_such_request">
        <source>That join request no longer exists.</source>
        <translation>That join request no longer exists.</translation>
    </message>
    <message id="error.ipc.not_connected">
        <source>The background service isn’t connected.</source>
        <translation>The background service isn’t connected.</translation>
    </message>
    <message id="error.ipc.not_in_group">
        <source>This computer isn’t in a group.</source>
        <translation>This computer isn’t in a group.</translation>
    </message>
    <message id="error.ipc.not_member">
        <source>That computer isn’t a member of the group.</source>
        <translation>That computer isn’t a member of the group.</translation>
    </message>
    <message id="error.ipc.not_ready">
        <source>The background service isn’t ready yet. Please try again in a moment.</source>
        <translation>The background service isn’t ready yet. Please try again in a moment.</translation>
    </message>
    <message id="error.ipc.not_removable">
        <source>That computer can’t be removed from the group.</source>
        <translation>That computer can’t be removed from the group.</translation>
    </message>
    <message id="error.ipc.settings_unavailable">
        <source>The background service hasn’t reported its settings yet.</source>
        <translation>The background service hasn’t reported its settings yet.</translation>
    </message>
    <message id="error.ipc.unexpected">
        <source>The background service reported an unexpected error.</source>
        <translation>The background service reported an unexpected error.</translation>
    </message>
    <message id="error.ipc.unknown">
        <source>The background service reported an error.</source>
        <translation>The background service reported an error.</translation>
    </message>
    <message id="error.ipc.unknown_command">
        <source>The background service doesn’t know this request.</source>
        <translation>The background service doesn’t know this request.</translation>
    </message>
    <message id="error.ipc.withDetail">
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message id="lock.lock">
        <source>Lock settings</source>
        <translation>Lock settings</translation>
    </message>
    <message id="lock.prompt">
        <source>Trevalo needs administrator approval to unlock protected settings.</source>
        <translation>Trevalo needs administrator approval to unlock protected settings.</translation>
    </message>
    <message id="lock.unlock">
        <source>Unlock settings</source>
        <translation>Unlock settings</translation>
    </message>
    <message id="menu.hideSidebar">
        <source>Hide Sidebar</source>
        <translation>Hide Sidebar</translation>
    </message>
    <message id="menu.showSidebar">
        <source>Show Sidebar</source>
        <translation>Show Sidebar</translation>
    </message>
    <message id="menu.view">
        <source>&amp;View</source>
        <translation>&amp;View</translation>
    </message>
    <message id="page.comingSoon">
        <source>This page is not available yet.</source>
        <translation>This page is not available yet.</translation>
    </message>
    <message id="removal.prompt">
        <source>Trevalo needs administrator approval to remove the background service from this computer.</source>
        <translation>Trevalo needs administrator approval to remove the background service from this computer.</translation>
    </message>
    <message id="status.card.online">
        <source>%L1 of %L2 online</source>
        <translation>%L1 of %L2 online</translation>
    </message>
    <message id="status.card.thisMacTag">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="status.card.unavailable">
        <source>Start the background service to share input.</source>
        <translation>Start the background service to share input.</translation>
    </message>
    <message id="status.card.waitingForApproval">
        <source>A member of the group has to approve this computer.</source>
        <translation>A member of the group has to approve this computer.</translation>
    </message>
    <message id="status.chip.controlOnly">
        <source>Control only</source>
        <translation>Control only</translation>
    </message>
    <message id="status.chip.couldNotStart">
        <source>Could not start</source>
        <translation>Could not start</translation>
    </message>
    <message id="status.chip.inputUnavailable">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="status.chip.onlyThisMac">
        <source>Only this computer</source>
        <translation>Only this computer</translation>
    </message>
    <message id="status.chip.paused">
        <source>Paused</source>
        <translation>Paused</translation>
    </message>
    <message id="status.chip.sharing">
        <source>Sharing · %L1 of %L2</source>
        <translation>Sharing · %L1 of %L2</translation>
    </message>
    <message id="status.chip.sharingUncounted">
        <source>Sharing</source>
        <translation>Sharing</translation>
    </message>
    <message id="status.chip.unavailable">
        <source>Unavailable</source>
        <translation>Unavailable</translation>
    </message>
    <message id="status.chip.waitingForApproval">
        <source>Waiting for approval</source>
        <translation>Waiting for approval</translation>
    </message>
    <message id="status.device.thisMac">
        <source>This computer</source>
        <translation>This computer</translation>
    </message>
    <message id="status.popover.devicesOnline">
        <source>Computers online</source>
        <translation>Computers online</translation>
    </message>
    <message id="status.popover.devicesOnline.value">
        <source>%L1 of %L2</source>
        <translation>%L1 of %L2</translation>
    </message>
    <message id="status.popover.fixPermissions">
        <source>Fix Input Access…</source>
        <translation>Fix Input Access…</translation>
    </message>
    <message id="status.popover.focusNode">
        <source>Pointer on</source>
        <translation>Pointer on</translation>
    </message>
    <message id="status.popover.inputSource">
        <source>Input from</source>
        <translation>Input from</translation>
    </message>
    <message id="status.popover.pauseSharing">
        <source>Pause Sharing</source>
        <translation>Pause Sharing</translation>
    </message>
    <message id="status.popover.resume">
        <source>Resume Sharing</source>
        <translation>Resume Sharing</translation>
    </message>
    <message id="status.titlebar.showSidebar">
        <source>Shows the sidebar.</source>
        <translation>Shows the sidebar.</translation>
    </message>
    <message id="status.warning.accessibilityMissing">
        <source>The background service has no access to the keyboard and pointer.</source>
        <translation>The background service has no access to the keyboard and pointer.</translation>
    </message>
    <message id="status.warning.accessibilityMissing.short">
        <source>No input access</source>
        <translation>No input access</translation>
    </message>
    <message id="status.warning.controlOnly">
        <source>This computer can control others but can’t be controlled.</source>
        <translation>This computer can control others but can’t be controlled.</translation>
    </message>
    <message id="status.warning.controlOnly.short">
        <source>Control only</source>
        <translation>Control only</translation>
    </message>
    <message id="status.warning.couldNotStart">
        <source>Sharing could not start: %1</source>
        <translation>Sharing could not start: %1</translation>
    </message>
    <message id="tabs.arrangement">
        <source>Arrangement</source>
        <translation>Arrangement</translation>
    </message>
    <message id="tabs.feedback">
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message id="tabs.glimmet">
        <source>Glimmet</source>
        <translation>Glimmet</translation>
    </message>
    <message id="tabs.group">
        <source>Group</source>
        <translation>Group</translation>
    </message>
    <message id="tabs.group.requests" numerus="yes">
        <source>Group, %Ln join requests waiting</source>
        <translation>
            <numerusform>Group, %Ln join request waiting</numerusform>
            <numerusform>Group, %Ln join requests waiting</numerusform>
        </translation>
    </message>
    <message id="tabs.settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="update.indicator.help">
        <source>Trevalo %1 is available</source>
        <translation>Trevalo %1 is available</translation>
    </message>
    <message id="update.popover.download">
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message id="update.popover.noNotes">
        <source>No release notes.</source>
        <translation>No release notes.</translation>
    </message>
    <message id="update.popover.notes">
        <source>What’s new</source>
        <translation>What’s new</translation>
    </message>
    <message id="update.popover.title">
        <source>Update available</source>
        <translation>Update available</translation>
    </message>
    <message id="update.popover.version">
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
</TS>
