<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="props" tilewidth="24" tileheight="24" tilecount="4" columns="4" objectalignment="center">
 <tileoffset x="2" y="1"/>
 <image source="../pictures/props.png" width="96" height="24"/>
 <tile id="2" type="wall"/>
</tileset>
