<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="tall" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="6" columns="3">
 <tileoffset x="3" y="-2"/>
 <image source="../pictures/tall.png" width="102" height="68"/>
</tileset>
